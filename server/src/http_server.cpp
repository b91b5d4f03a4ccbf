#include "http_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr const char* kFormType = "application/x-www-form-urlencoded";

HttpRequest ToRequest(const httplib::Request& req)
{
    HttpRequest out;
    out.method = req.method;
    out.path = req.path;
    const size_t mark = req.target.find('?');
    if (mark != std::string::npos)
        out.query = req.target.substr(mark + 1);
    httplib::Params params = req.params;
    if (req.get_header_value("Content-Type").rfind(kFormType, 0) == 0)
        httplib::detail::parse_query_text(req.body, params);
    for (const auto& [key, value] : params)
        out.form.emplace(key, value); // emplace keeps the first of repeated fields
    out.clientAddress = req.remote_addr;
    out.forwardedFor = req.get_header_value("X-Forwarded-For");
    return out;
}

void FromResponse(const HttpResponse& from, httplib::Response* res)
{
    res->status = from.status;
    res->set_content(from.body, from.contentType.c_str());
    if (from.retryAfterSeconds > 0)
        res->set_header("Retry-After", std::to_string(from.retryAfterSeconds));
    // Pages show data that changes with every registration; nothing is kept by a cache.
    res->set_header("Cache-Control", "no-store");
    res->set_header("X-Content-Type-Options", "nosniff");
}

} // namespace

struct HttpServer::Impl {
    httplib::Server server;
};

HttpServer::HttpServer(HttpHandler handler, HttpLogger logger, const HttpServerLimits& limits)
    : m_impl(std::make_unique<Impl>())
{
    httplib::Server& server = m_impl->server;
    const size_t threads = limits.workerThreads == 0 ? 1 : limits.workerThreads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_payload_max_length(limits.maxBodyBytes);
    server.set_keep_alive_max_count(limits.keepAliveRequests);
    server.set_keep_alive_timeout(std::max(1, limits.keepAliveIdleMs / 1000));
    // Answers are small single writes: waiting to fill a packet only adds delayed-ACK stalls.
    server.set_tcp_nodelay(true);
    server.set_read_timeout(std::chrono::milliseconds(limits.readTimeoutMs));
    server.set_write_timeout(std::chrono::milliseconds(limits.readTimeoutMs));

    // Every method and path reaches our one handler; the routes table decides. (Bodies are
    // read before these handlers run, so a form arrives whole.)
    const httplib::Server::Handler serve = [handler = std::move(handler),
                                            logger = std::move(logger)](
                                               const httplib::Request& req,
                                               httplib::Response& res) {
        const auto start = std::chrono::steady_clock::now();
        const HttpRequest request = ToRequest(req);
        const HttpResponse response = handler(request);
        FromResponse(response, &res);
        if (logger) {
            const std::chrono::duration<double, std::milli> spent =
                std::chrono::steady_clock::now() - start;
            logger(request, response, spent.count());
        }
    };
    const std::string any = ".*";
    server.Get(any, serve);
    server.Post(any, serve);
    server.Put(any, serve);
    server.Delete(any, serve);
    server.Patch(any, serve);
    server.Options(any, serve);
    // Requests refused by the library itself (too large, malformed) still get a clear answer.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            const std::string text = res.status == 413 ? "request too large\n"
                                                       : "bad request\n";
            res.set_content(text, "text/plain; charset=utf-8");
        }
    });
}

HttpServer::~HttpServer() = default;

bool HttpServer::Bind(const std::string& host, int port)
{
    if (port == 0) {
        const int bound = m_impl->server.bind_to_any_port(host);
        if (bound <= 0)
            return false;
        m_port = bound;
        return true;
    }
    if (!m_impl->server.bind_to_port(host, port))
        return false;
    m_port = port;
    return true;
}

bool HttpServer::Run()
{
    m_entered = true;
    bool served = true;
    if (!m_stopRequested)
        served = m_impl->server.listen_after_bind();
    m_done = true;
    return served;
}

void HttpServer::Stop()
{
    m_stopRequested = true;
    // The library ignores a stop before it runs: wait until it does, or until Run has seen
    // the request and returned.
    while (m_entered && !m_done && !m_impl->server.is_running())
        std::this_thread::yield();
    m_impl->server.stop();
}
