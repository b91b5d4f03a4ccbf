// http_server.h -- the only code that includes the HTTP library. The rest of the server sees
// our own request and response types and one handler function, so the library can be
// exchanged without touching a route.
//
// Requests are served on a fixed pool of worker threads; the handler is called on any of them
// at the same time. Stop() (from any thread) closes the listening socket, lets requests in
// flight finish and makes Run() return.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

struct HttpRequest {
    std::string method;     // "GET", "POST", ...
    std::string path;       // without the query
    std::string query;      // raw text after '?', undecoded ("" when none)
    std::map<std::string, std::string> form; // decoded query and urlencoded form fields, first wins
    std::string clientAddress; // the peer's IP address as text
    std::string forwardedFor;  // the X-Forwarded-For header, as a proxy in front sets it
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    int retryAfterSeconds = 0; // sent as Retry-After when > 0
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

// One line per request, called after it was answered.
using HttpLogger = std::function<void(const HttpRequest&, const HttpResponse&, double ms)>;

struct HttpServerLimits {
    size_t maxBodyBytes = 4096;  // larger bodies get 413
    // The library keeps a thread on each open connection, idle keep-alive ones included, so
    // there are many threads and an idle connection is closed soon.
    size_t workerThreads = 32;
    int readTimeoutMs = 5000;
    int keepAliveIdleMs = 1000;
    size_t keepAliveRequests = 100; // requests on one connection before it is closed
};

class HttpServer {
public:
    HttpServer(HttpHandler handler, HttpLogger logger, const HttpServerLimits& limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds host:port (port 0: any free port). False when the address cannot be bound.
    bool Bind(const std::string& host, int port);
    // The bound port, after a successful Bind.
    int Port() const { return m_port; }
    // Serves until Stop(); false when serving could not start.
    bool Run();
    // Ends Run() whether it has started serving yet or not (a stop that arrives first makes
    // Run return at once).
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_port = 0;
    std::atomic<bool> m_entered{false};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_stopRequested{false};
};
