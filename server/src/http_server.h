// http_server.h -- the only code that includes the HTTP library. The rest of the server sees
// our own request and response types and one handler function, so the library can be
// exchanged without touching a route.
//
// No client can hold the server: connections wait on an event loop, not on a thread; a
// request's head and body must arrive within one deadline, the head within its size and
// field count, the body within its limit, the server's or its path's own (refused as soon as
// that is known, never buffered past it); one address may hold only so many connections.
// Every refusal is answered with its status and reaches the logger like an answered request.
// Pipelined requests are answered in order; HEAD is answered as GET without the body. A body
// that has a gzip form goes out in it to the clients whose Accept-Encoding admits gzip.
//
// Each serving thread runs an event loop of its own for its share of the connections, and
// calls the handler for them: the handler is called on any of those threads at the same
// time, and may block (a database), which holds that thread's connections only. Stop() (from
// any thread) closes the listening socket, lets requests in flight finish, closes the rest
// and makes Run() return, within the stop bound whatever the clients do; a handler still
// running at the bound is waited for (the store's own timeouts bound it).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HttpRequest {
    std::string method;     // "GET", "POST", ...
    std::string path;       // without the query, percent-decoded
    std::string query;      // raw text after '?', undecoded ("" when none)
    std::map<std::string, std::string> form; // decoded query and urlencoded form fields, first wins
    std::string clientAddress; // the peer's IP address as text (an IPv4-mapped peer as IPv4)
    std::string forwardedFor;  // the X-Forwarded-For header, as a proxy in front sets it
    std::string contentType;   // the Content-Type header ("" when none)
    std::string body;          // the body as sent (any bytes), at most the body limit
    // Every header as received, names in lower case, in order.
    std::vector<std::pair<std::string, std::string>> headers;

    // The first header of that (lower-case) name; "" when there is none.
    std::string_view Header(std::string_view lowerName) const;
};

// A response's body: bytes of its own, or bytes shared with the other responses that send
// them (a cached page), written without a copy and kept alive until they are written.
class HttpBody {
public:
    HttpBody() = default;
    HttpBody(std::string text) : m_own(std::move(text)) {}
    HttpBody(const char* text) : m_own(text) {}
    explicit HttpBody(std::shared_ptr<const std::string> shared);

    std::string_view View() const { return m_shared ? std::string_view(*m_shared) : m_own; }
    size_t size() const { return View().size(); }

private:
    std::string m_own;
    std::shared_ptr<const std::string> m_shared;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    HttpBody body;              // any bytes
    // The same body gzip-encoded, when there is such a form: sent instead of body to a client
    // that accepts gzip. Either way the answer says that it varies with Accept-Encoding.
    std::shared_ptr<const std::string> gzipBody;
    int retryAfterSeconds = 0;  // sent as Retry-After when > 0
    // More headers to send (a name and a value without line breaks).
    std::vector<std::pair<std::string, std::string>> headers;
    // Why, for the log line only (never sent): the database's error behind a 5xx, the limit
    // behind a refusal.
    std::string logNote;
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

// One line per request, called after it was answered; also for the requests the HTTP layer
// refuses itself (their request holds what was read of it, perhaps nothing).
using HttpLogger = std::function<void(const HttpRequest&, const HttpResponse&, double ms)>;

struct HttpServerLimits {
    size_t maxBodyBytes = 4096;          // larger bodies get 413
    // Paths whose bodies have a limit of their own instead (the decoded path, no query).
    std::map<std::string, size_t, std::less<>> maxBodyBytesOfPath;
    size_t maxRequestLineBytes = 8192;   // a longer request line gets 414
    size_t maxHeaderBytes = 16384;       // more header bytes than this get 431
    size_t maxHeaderCount = 100;         // more header fields than this get 431
    int requestTimeoutMs = 10'000;       // a request's head and body; then 408 and closed
    int idleTimeoutMs = 5'000;           // a kept-alive connection with no request is closed
    size_t workerThreads = 16;           // serving threads, each with its own event loop
    size_t maxConnections = 20'000;      // open connections in all; more are refused
    size_t maxConnectionsPerAddress = 64; // open connections of one client address
    int listenBacklog = 4096;            // connections the kernel queues before accept
    int stopTimeoutMs = 5'000;           // Stop(): the longest wait for requests in flight
    // Addresses not held to maxConnectionsPerAddress (a proxy in front speaks for many).
    std::function<bool(const std::string& address)> uncappedAddress;
};

class HttpServer {
public:
    HttpServer(HttpHandler handler, HttpLogger logger, const HttpServerLimits& limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds host:port (port 0: any free port). False, with the reason in *error when given,
    // when the address cannot be bound (a port in use is never shared with another server).
    bool Bind(const std::string& host, int port, std::string* error = nullptr);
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
};
