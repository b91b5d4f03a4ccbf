// The limit the ranking server is measured against: the same HTTP layer answering every
// request with a fixed small page, no database. Prints its address like the real server.
#include "http_server.h"

#include <cstdio>
#include <string>

int main()
{
    HttpServerLimits limits; // the server's defaults
    HttpServer server([](const HttpRequest&) {
        HttpResponse response;
        response.body = "<!DOCTYPE html><p>ok</p>\n";
        return response;
    }, nullptr, limits);
    if (!server.Bind("127.0.0.1", 0))
        return 1;
    std::printf("listening on http://127.0.0.1:%d/\n", server.Port());
    std::fflush(stdout);
    return server.Run() ? 0 : 1;
}
