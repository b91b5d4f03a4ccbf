// The reference the HTTP layer is measured against: cpp-httplib, which the server used
// before, answering every request with the same fixed small page as the bare server, with
// the settings it had (a thread on each connection). Prints its address like the real server.
#include <httplib.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    const size_t threads = argc > 1 ? std::stoul(argv[1]) : 32;
    httplib::Server server;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(100);
    server.set_keep_alive_timeout(1);
    server.Get(".*", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<!DOCTYPE html><p>ok</p>\n", "text/html; charset=utf-8");
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Content-Type-Options", "nosniff");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return 1;
    std::printf("listening on http://127.0.0.1:%d/\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
