#include "http_server.h"

#include "url_form.h"

#include <boost/asio.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/status.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using SteadyClock = std::chrono::steady_clock;

std::string_view HttpRequest::Header(std::string_view lowerName) const
{
    for (const auto& [name, value] : headers) {
        if (name == lowerName)
            return value;
    }
    return {};
}

HttpBody::HttpBody(std::shared_ptr<const std::string> shared) : m_shared(std::move(shared))
{
}

namespace {

constexpr size_t kReadChunk = 16 * 1024;
constexpr auto kLingerTime = std::chrono::seconds(1); // reading what follows a refusal
constexpr size_t kLingerBytes = 1 << 20;
constexpr auto kAcceptPause = std::chrono::milliseconds(50); // out of descriptors

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The request's target split into its decoded path and raw query; an absolute target (as a
// client talking to a proxy sends it) keeps only its path.
void SplitTarget(std::string_view target, std::string* path, std::string* query)
{
    if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://")) {
        const size_t slash = target.find('/', target.find("//") + 2);
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    const size_t mark = target.find('?');
    *path = PercentDecode(target.substr(0, mark), false);
    if (mark != std::string_view::npos)
        *query = target.substr(mark + 1);
}

// Reads one request into an HttpRequest: the library checks the syntax, the framing
// (Content-Length against Transfer-Encoding, chunks) and the byte limits; this counts the
// fields and keeps the body.
class RequestParser final : public http::basic_parser<true> {
public:
    RequestParser(HttpRequest* request, const HttpServerLimits& limits)
        : m_request(request), m_limits(limits), m_maxFields(limits.maxHeaderCount)
    {
        eager(true);
        // The head's parts are measured before the library sees them (414 or 431); this only
        // bounds what it holds.
        header_limit(static_cast<std::uint32_t>(limits.maxRequestLineBytes + limits.maxHeaderBytes + 4));
        body_limit(limits.maxBodyBytes);
    }

    // The request line's path and query, into the request.
    void TakeTarget(HttpRequest* request)
    {
        request->path = std::move(m_path);
        request->query = std::move(m_query);
    }
    bool TooManyFields() const { return m_tooManyFields; }
    bool ExpectsContinue() const { return m_expectContinue; }

private:
    void on_request_impl(http::verb, boost::beast::string_view method,
                         boost::beast::string_view target, int, error_code&) override
    {
        m_request->method.assign(method.data(), method.size());
        SplitTarget({target.data(), target.size()}, &m_path, &m_query);
        // Known before any field, so a body over its path's limit is refused from its length.
        const auto own = m_limits.maxBodyBytesOfPath.find(m_path);
        if (own != m_limits.maxBodyBytesOfPath.end())
            body_limit(own->second);
    }

    void on_response_impl(int, boost::beast::string_view, int, error_code& ec) override
    {
        ec = http::error::bad_version; // a request parser never reads a status line
    }

    void on_field_impl(http::field, boost::beast::string_view name,
                       boost::beast::string_view value, error_code& ec) override
    {
        if (++m_fields > m_maxFields) {
            m_tooManyFields = true;
            ec = http::error::header_limit;
            return;
        }
        std::string lower = Lower({name.data(), name.size()});
        const std::string_view text(value.data(), value.size());
        if (lower == "content-type" && m_request->contentType.empty()) {
            m_request->contentType = text;
        } else if (lower == "x-forwarded-for") {
            // Repeated fields are one list, in order.
            if (!m_request->forwardedFor.empty())
                m_request->forwardedFor += ", ";
            m_request->forwardedFor += text;
        } else if (lower == "transfer-encoding") {
            m_transferEncoding = true;
        } else if (lower == "expect") {
            m_expectContinue = StartsWithNoCase(text, "100-continue");
        }
        m_request->headers.emplace_back(std::move(lower), std::string(text));
    }

    void on_header_impl(error_code& ec) override
    {
        // A coding other than chunked leaves the body's end unknown: refused, not guessed.
        if (m_transferEncoding && !chunked())
            ec = http::error::bad_transfer_encoding;
    }

    void on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code&) override
    {
        if (length)
            m_request->body.reserve(static_cast<size_t>(*length)); // within the body limit
    }

    size_t on_body_impl(boost::beast::string_view data, error_code&) override
    {
        m_request->body.append(data.data(), data.size());
        return data.size();
    }

    void on_chunk_header_impl(std::uint64_t, boost::beast::string_view, error_code&) override {}

    size_t on_chunk_body_impl(std::uint64_t, boost::beast::string_view data, error_code&) override
    {
        m_request->body.append(data.data(), data.size());
        return data.size();
    }

    void on_finish_impl(error_code&) override {}

    HttpRequest* m_request;
    const HttpServerLimits& m_limits;
    size_t m_maxFields;
    size_t m_fields = 0;
    std::string m_path, m_query;
    bool m_tooManyFields = false;
    bool m_transferEncoding = false;
    bool m_expectContinue = false;
};

// A request the protocol layer answers itself, before any handler.
struct ProtocolRefusal {
    int status;
    const char* cause; // for the log
};

ProtocolRefusal RefusalOfParse(const error_code& ec, const RequestParser& parser)
{
    if (ec == http::error::header_limit)
        return {431, parser.TooManyFields() ? "too many header fields" : "header too large"};
    if (ec == http::error::body_limit)
        return {413, "body over the limit"};
    if (ec == http::error::bad_content_length)
        return {400, "conflicting or bad Content-Length"};
    if (ec == http::error::bad_transfer_encoding)
        return {400, "bad Transfer-Encoding, or with Content-Length"};
    return {400, "malformed request"};
}

// The head's sizes, checked on the raw bytes as they arrive: the library reads a head only
// once it is whole, which a slow client never finishes. It takes the request line as soon as
// that is whole, so the bytes checked are what it has not taken yet; positions here count
// from the request's first byte.
class HeadMeter {
public:
    // nullopt while the head is within its limits.
    std::optional<ProtocolRefusal> Check(std::string_view in, const HttpServerLimits& limits)
    {
        const size_t size = m_taken + in.size();
        if (m_lineEnd == std::string::npos) {
            m_lineEnd = Find(in, "\r\n", m_scanned == 0 ? 0 : m_scanned - 1);
            if (m_lineEnd == std::string::npos) {
                m_scanned = size;
                if (size > limits.maxRequestLineBytes)
                    return ProtocolRefusal{414, "request line too long"};
                return std::nullopt;
            }
            if (m_lineEnd > limits.maxRequestLineBytes)
                return ProtocolRefusal{414, "request line too long"};
            m_scanned = m_lineEnd + 2;
        }
        const size_t from = std::max(m_scanned, m_lineEnd + 2);
        const size_t end = Find(in, "\r\n\r\n", from >= 3 ? from - 3 : 0);
        const size_t fieldsStart = m_lineEnd + 2;
        const size_t fieldsBytes = (end == std::string::npos ? size : end + 2) - fieldsStart;
        m_scanned = size;
        if (fieldsBytes > limits.maxHeaderBytes)
            return ProtocolRefusal{431, "header too large"};
        return std::nullopt;
    }

    // The parser took this many bytes from the front of those checked.
    void Taken(size_t bytes) { m_taken += bytes; }

private:
    // Where `what` is in the request at or after `from`, or npos.
    size_t Find(std::string_view in, std::string_view what, size_t from) const
    {
        const size_t at = in.find(what, from > m_taken ? from - m_taken : 0);
        return at == std::string_view::npos ? std::string::npos : at + m_taken;
    }

    size_t m_lineEnd = std::string::npos;
    size_t m_scanned = 0;
    size_t m_taken = 0; // bytes of the request before those checked
};

void FillForm(HttpRequest* request)
{
    AddFormFields(request->query, &request->form);
    if (StartsWithNoCase(request->contentType, "application/x-www-form-urlencoded"))
        AddFormFields(request->body, &request->form);
}

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The text up to the next separator (all of it when there is none); *text keeps what follows.
std::string_view TakePiece(std::string_view* text, char separator)
{
    const size_t at = text->find(separator);
    const std::string_view piece = text->substr(0, at);
    *text = at == std::string_view::npos ? std::string_view() : text->substr(at + 1);
    return piece;
}

// Whether an Accept-Encoding value admits gzip: named with a weight above 0, or "*" above 0
// where gzip is not named.
bool AcceptsGzip(std::string_view header)
{
    std::optional<bool> gzip, any;
    while (!header.empty()) {
        std::string_view item = TakePiece(&header, ',');
        const std::string coding = Lower(Trimmed(TakePiece(&item, ';')));
        bool acceptable = true;
        while (!item.empty()) {
            const std::string parameter = Lower(Trimmed(TakePiece(&item, ';')));
            if (parameter.rfind("q=", 0) == 0)
                acceptable = parameter.find_first_not_of("0.", 2) != std::string::npos;
        }
        if (coding == "gzip" || coding == "x-gzip")
            gzip = acceptable;
        else if (coding == "*")
            any = acceptable;
    }
    return gzip ? *gzip : any.value_or(false);
}

// A body with a gzip form goes out in it to a client that accepts gzip; either way the answer
// names Accept-Encoding as what it varies with, for a cache in front.
void ChooseEncoding(const HttpRequest& request, HttpResponse* response)
{
    if (!response->gzipBody)
        return;
    response->headers.emplace_back("Vary", "Accept-Encoding");
    if (AcceptsGzip(request.Header("accept-encoding"))) {
        response->body = HttpBody(std::move(response->gzipBody));
        response->headers.emplace_back("Content-Encoding", "gzip");
    }
    response->gzipBody.reset();
}

// "Sat, 19 Dec 2026 06:00:00 GMT", made again only when the second changes.
const std::string& DateText()
{
    thread_local std::time_t shown = -1;
    thread_local std::string text;
    const std::time_t now = std::time(nullptr);
    if (now != shown) {
        std::tm utc{};
        gmtime_r(&now, &utc);
        char buffer[40];
        std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S GMT", &utc);
        text = buffer;
        shown = now;
    }
    return text;
}

bool IsHeaderSafe(std::string_view text)
{
    return text.find_first_of("\r\n") == std::string_view::npos;
}

void AppendNumber(std::string* out, size_t number)
{
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
    out->append(digits, end);
}

std::string ResponseHead(const HttpResponse& response, bool keepAlive)
{
    const auto reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(response.status)));
    std::string head;
    head.reserve(320);
    head += "HTTP/1.1 ";
    AppendNumber(&head, static_cast<size_t>(response.status));
    head += ' ';
    head.append(reason.data(), reason.size());
    head += "\r\nContent-Type: ";
    head += IsHeaderSafe(response.contentType) ? response.contentType : "text/plain";
    head += "\r\nContent-Length: ";
    AppendNumber(&head, response.body.size());
    head += "\r\nDate: ";
    head += DateText();
    // Pages show data that changes with every registration; nothing is kept by a cache.
    head += "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
    if (response.retryAfterSeconds > 0) {
        head += "Retry-After: ";
        AppendNumber(&head, static_cast<size_t>(response.retryAfterSeconds));
        head += "\r\n";
    }
    for (const auto& [name, value] : response.headers) {
        if (IsHeaderSafe(name) && IsHeaderSafe(value) && !name.empty())
            head.append(name).append(": ").append(value).append("\r\n");
    }
    head += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    return head;
}

HttpResponse PlainResponse(int status, const char* cause)
{
    HttpResponse response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    const auto reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(status)));
    response.body = std::string(reason.data(), reason.size()) + '\n';
    response.logNote = cause;
    return response;
}

// An IPv4 peer on a dual-stack socket shows as ::ffff:a.b.c.d; it is the IPv4 client.
std::string AddressText(const asio::ip::address& address)
{
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
    return address.to_string();
}

double MsSince(SteadyClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

class Connection;

// What the connections share: the handler, the limits, who is connected, the loops. One
// loop accepts and stops; each serving thread runs a loop of its own, which holds its share
// of the connections (a loop run by one thread needs no locking, and hands no work between
// threads).
struct Core {
    Core(HttpHandler h, HttpLogger l, const HttpServerLimits& lim)
        : handler(std::move(h)), logger(std::move(l)), limits(lim), acceptor(io),
          pauseTimer(io), stopTimer(io)
    {
        const size_t count = std::max<size_t>(1, limits.workerThreads);
        for (size_t i = 0; i < count; ++i) {
            loops.push_back(std::make_unique<asio::io_context>(1));
            keepRunning.emplace_back(asio::make_work_guard(*loops.back()));
        }
    }
    ~Core() { destroying = true; }

    void Accept();
    void Admit(tcp::socket socket);
    void BeginStop();
    void EndLoops();
    void Forget(Connection* connection, const std::string& address);
    void Log(const HttpRequest& request, const HttpResponse& response, double ms) const
    {
        if (logger)
            logger(request, response, ms);
    }

    HttpHandler handler;
    HttpLogger logger;
    HttpServerLimits limits;

    std::mutex mutex; // guards the two below
    std::unordered_map<Connection*, std::weak_ptr<Connection>> connections;
    std::unordered_map<std::string, size_t> perAddress;
    std::atomic<bool> stopping{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> destroying{false}; // connections end with their loop: nothing to post

    // Declared after what the connections use: they may end while a loop is destroyed.
    asio::io_context io; // accepting, stopping
    tcp::acceptor acceptor;
    asio::steady_timer pauseTimer;
    asio::steady_timer stopTimer;
    size_t nextLoop = 0;
    std::vector<std::unique_ptr<asio::io_context>> loops; // serving, one thread each
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
};

// One client connection: it waits on its loop for bytes, reads a request, runs the handler,
// writes the answer, and waits again. Everything it does runs on its loop's one thread.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(Core& server, tcp::socket socket, std::string address)
        : m_server(server), m_socket(std::move(socket)), m_timer(m_socket.get_executor()),
          m_address(std::move(address))
    {
    }

    ~Connection() { m_server.Forget(this, m_address); }

    void Start()
    {
        asio::dispatch(m_socket.get_executor(), [self = shared_from_this()] {
            error_code ignored;
            self->m_socket.set_option(tcp::no_delay(true), ignored);
            self->m_socket.non_blocking(true, ignored);
            self->BeginIdle();
        });
    }

    // From Stop(): a request being answered finishes; anything else is closed now.
    void Drain()
    {
        asio::dispatch(m_socket.get_executor(), [self = shared_from_this()] {
            if (self->m_state == State::Idle || self->m_state == State::Reading ||
                self->m_state == State::Lingering)
                self->Close();
        });
    }

    void Abort()
    {
        asio::dispatch(m_socket.get_executor(), [self = shared_from_this()] { self->Close(); });
    }

private:
    enum class State { Idle, Reading, Handling, Writing, Lingering, Closed };

    // The state's deadline. The timer is set again only when the deadline comes earlier than
    // it is set for; a deadline moved later is found when the timer fires, which then waits
    // on for it. So a client that keeps asking costs a timer call an idle timeout, not one at
    // each of a request's three deadlines.
    void SetDeadline(SteadyClock::time_point deadline)
    {
        m_deadline = deadline;
        if (!m_timerSet || m_deadline < m_timer.expiry())
            WaitUntil(m_deadline);
    }

    void WaitUntil(SteadyClock::time_point at)
    {
        m_timerSet = true;
        m_timer.expires_at(at); // a wait still pending ends as aborted, and is stale
        m_timer.async_wait([self = shared_from_this(), wait = ++m_waits](const error_code& ec) {
            self->OnTimer(ec, wait);
        });
    }

    void OnTimer(const error_code& ec, uint64_t wait)
    {
        if (wait != m_waits)
            return; // a later wait replaced this one (it may have completed before that)
        m_timerSet = false;
        if (ec || m_state == State::Closed)
            return;
        if (SteadyClock::now() < m_deadline)
            WaitUntil(m_deadline); // moved later since the timer was set
        else
            OnDeadline();
    }

    // Never while Handling: the handler runs on this thread, so no deadline fires meanwhile.
    void OnDeadline()
    {
        if (m_state == State::Reading)
            Refuse({408, "request not complete within its deadline"});
        else
            Close();
    }

    void BeginIdle()
    {
        if (m_server.stopping) {
            Close();
            return;
        }
        m_state = State::Idle;
        m_request = HttpRequest{};
        m_parser.reset();
        m_meter = HeadMeter{};
        m_continueSent = false;
        SetDeadline(SteadyClock::now() + std::chrono::milliseconds(m_server.limits.idleTimeoutMs));
        if (!m_in.empty())
            OnBytes(); // a pipelined request is already here
        else
            WaitForBytes();
    }

    void WaitForBytes()
    {
        m_socket.async_wait(tcp::socket::wait_read,
                            [self = shared_from_this()](const error_code& ec) {
                                if (!ec)
                                    self->ReadAvailable();
                                else if (self->m_state != State::Closed)
                                    self->Close();
                            });
    }

    void ReadAvailable()
    {
        if (m_state == State::Closed)
            return;
        thread_local char chunk[kReadChunk];
        error_code ec;
        const size_t n = m_socket.read_some(asio::buffer(chunk), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            WaitForBytes();
            return;
        }
        if (ec || n == 0) {
            Close(); // the client has gone, or half-closed before a request was whole
            return;
        }
        if (m_state == State::Lingering) {
            m_lingered += n;
            if (m_lingered > kLingerBytes)
                Close();
            else
                WaitForBytes();
            return;
        }
        m_in.append(chunk, n);
        OnBytes();
    }

    void OnBytes()
    {
        if (m_state == State::Idle) {
            m_state = State::Reading;
            m_started = SteadyClock::now();
            SetDeadline(m_started + std::chrono::milliseconds(m_server.limits.requestTimeoutMs));
            m_parser.emplace(&m_request, m_server.limits);
        }
        if (!m_parser->is_header_done()) {
            if (const std::optional<ProtocolRefusal> refusal = m_meter.Check(m_in, m_server.limits)) {
                Refuse(*refusal);
                return;
            }
        }
        error_code ec;
        const size_t used = m_parser->put(asio::buffer(m_in), ec);
        m_in.erase(0, used);
        m_meter.Taken(used);
        if (ec && ec != http::error::need_more) {
            Refuse(RefusalOfParse(ec, *m_parser));
            return;
        }
        if (m_parser->is_done()) {
            Handle();
            return;
        }
        if (m_parser->is_header_done() && m_parser->ExpectsContinue() && !m_continueSent) {
            m_continueSent = true;
            static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            asio::async_write(m_socket, asio::buffer(kContinue, sizeof kContinue - 1),
                              [self = shared_from_this()](const error_code& ec2, size_t) {
                                  if (ec2)
                                      self->Close();
                                  else if (self->m_state == State::Reading)
                                      self->WaitForBytes();
                              });
            return;
        }
        WaitForBytes();
    }

    void Handle()
    {
        m_state = State::Handling;
        m_parser->TakeTarget(&m_request);
        FillForm(&m_request);
        m_request.clientAddress = m_address;
        HttpResponse response;
        try {
            response = m_server.handler(m_request);
        } catch (const std::exception& e) {
            response = PlainResponse(500, e.what());
        }
        ChooseEncoding(m_request, &response);
        const bool keepAlive = m_parser->keep_alive() && !m_server.stopping;
        Send(std::move(response), keepAlive, m_request.method == "HEAD");
    }

    void Refuse(const ProtocolRefusal& refusal)
    {
        if (m_state == State::Idle)
            m_started = SteadyClock::now();
        if (m_parser)
            m_parser->TakeTarget(&m_request); // the path, when the request line was read
        m_request.clientAddress = m_address;
        m_in.clear();
        Send(PlainResponse(refusal.status, refusal.cause), false, false);
    }

    void Send(HttpResponse response, bool keepAlive, bool headOnly)
    {
        m_state = State::Writing;
        m_response = std::move(response);
        m_head = ResponseHead(m_response, keepAlive);
        SetDeadline(SteadyClock::now() + std::chrono::milliseconds(m_server.limits.requestTimeoutMs));
        std::array<asio::const_buffer, 2> buffers{
            asio::buffer(m_head), headOnly ? asio::const_buffer() : asio::buffer(m_response.body.View())};
        asio::async_write(m_socket, buffers,
                          [self = shared_from_this(), keepAlive](const error_code& ec, size_t) {
                              self->Sent(ec, keepAlive);
                          });
    }

    void Sent(const error_code& ec, bool keepAlive)
    {
        m_server.Log(m_request, m_response, MsSince(m_started));
        m_response = HttpResponse{};
        m_head.clear();
        if (ec || m_state == State::Closed) {
            Close();
            return;
        }
        if (keepAlive) {
            if (m_in.capacity() > kReadChunk && m_in.empty())
                std::string().swap(m_in); // an idle connection holds no buffer
            BeginIdle();
            return;
        }
        // Closing: the client may still be sending (a refused body); reading it for a moment
        // lets the answer arrive instead of a reset.
        error_code ignored;
        m_socket.shutdown(tcp::socket::shutdown_send, ignored);
        m_state = State::Lingering;
        m_lingered = 0;
        SetDeadline(SteadyClock::now() + kLingerTime);
        WaitForBytes();
    }

    void Close()
    {
        if (m_state == State::Closed)
            return;
        m_state = State::Closed;
        error_code ignored;
        m_timer.cancel();
        m_socket.shutdown(tcp::socket::shutdown_both, ignored);
        m_socket.close(ignored);
    }

    Core& m_server;
    tcp::socket m_socket;
    asio::steady_timer m_timer;
    SteadyClock::time_point m_deadline; // of the state the connection is in
    bool m_timerSet = false;            // a wait of m_timer is pending
    uint64_t m_waits = 0;               // counts them; only the latest acts
    const std::string m_address;
    State m_state = State::Idle;
    std::string m_in; // bytes read and not yet taken by the parser
    std::optional<RequestParser> m_parser;
    HeadMeter m_meter;
    HttpRequest m_request;
    HttpResponse m_response;
    std::string m_head;
    SteadyClock::time_point m_started;
    bool m_continueSent = false;
    size_t m_lingered = 0;
};

void Core::Accept()
{
    asio::io_context& loop = *loops[nextLoop++ % loops.size()];
    acceptor.async_accept(loop, [this](const error_code& ec, tcp::socket socket) {
        if (stopping || !acceptor.is_open())
            return;
        if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
            ec == asio::error::no_memory) {
            // Out of descriptors: the pending connections wait in the backlog meanwhile.
            pauseTimer.expires_after(kAcceptPause);
            pauseTimer.async_wait([this](const error_code& waited) {
                if (!waited)
                    Accept();
            });
            return;
        }
        if (!ec)
            Admit(std::move(socket));
        Accept();
    });
}

void Core::Admit(tcp::socket socket)
{
    error_code ec;
    const tcp::endpoint peer = socket.remote_endpoint(ec);
    if (ec)
        return;
    std::string address = AddressText(peer.address());
    const char* refused = nullptr;
    {
        std::lock_guard lock(mutex);
        size_t& mine = perAddress[address];
        if (connections.size() >= limits.maxConnections)
            refused = "too many connections";
        else if (mine >= limits.maxConnectionsPerAddress &&
                 !(limits.uncappedAddress && limits.uncappedAddress(address)))
            refused = "too many connections from this address";
        if (!refused)
            ++mine;
        else if (mine == 0)
            perAddress.erase(address);
    }
    if (refused) {
        // Logged first, so that the line is there once the client has its answer: a
        // best-effort one on a fresh socket (it fits its buffer), then closed.
        HttpResponse response = PlainResponse(503, refused);
        HttpRequest request;
        request.clientAddress = address;
        Log(request, response, 0);
        const std::string head = ResponseHead(response, false);
        socket.non_blocking(true, ec);
        asio::write(socket, std::array<asio::const_buffer, 2>{asio::buffer(head), asio::buffer(response.body.View())}, ec);
        socket.shutdown(tcp::socket::shutdown_both, ec);
        socket.close(ec);
        return;
    }
    auto connection = std::make_shared<Connection>(*this, std::move(socket), address);
    {
        std::lock_guard lock(mutex);
        connections.emplace(connection.get(), connection);
    }
    connection->Start();
}

void Core::Forget(Connection* connection, const std::string& address)
{
    bool last = false;
    {
        std::lock_guard lock(mutex);
        connections.erase(connection);
        const auto it = perAddress.find(address);
        if (it != perAddress.end() && --it->second == 0)
            perAddress.erase(it);
        last = connections.empty();
    }
    if (last && stopping && !destroying)
        asio::post(io, [this] { stopTimer.cancel(); });
}

void Core::BeginStop()
{
    if (stopping.exchange(true))
        return;
    error_code ignored;
    acceptor.close(ignored);
    pauseTimer.cancel();
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard lock(mutex);
        for (const auto& [raw, weak] : connections) {
            if (auto connection = weak.lock())
                open.push_back(std::move(connection));
        }
    }
    if (open.empty()) {
        EndLoops();
        return;
    }
    for (const auto& connection : open)
        connection->Drain();
    stopTimer.expires_after(std::chrono::milliseconds(limits.stopTimeoutMs));
    stopTimer.async_wait([this](const error_code& ec) {
        if (!ec) {
            // The bound has passed: whatever is still open is closed now.
            std::lock_guard lock(mutex);
            for (const auto& [raw, weak] : connections) {
                if (auto connection = weak.lock())
                    connection->Abort();
            }
        }
        EndLoops();
    });
}

// Each loop returns once its connections' last work is done.
void Core::EndLoops()
{
    for (auto& guard : keepRunning)
        guard.reset();
}

} // namespace

struct HttpServer::Impl : Core {
    using Core::Core;
};

HttpServer::HttpServer(HttpHandler handler, HttpLogger logger, const HttpServerLimits& limits)
    : m_impl(std::make_unique<Impl>(std::move(handler), std::move(logger), limits))
{
}

HttpServer::~HttpServer() = default;

bool HttpServer::Bind(const std::string& host, int port, std::string* error)
{
    auto fail = [&](const error_code& ec) {
        if (error)
            *error = ec.message();
        error_code ignored;
        m_impl->acceptor.close(ignored);
        return false;
    };
    error_code ec;
    asio::ip::address address = asio::ip::make_address(host, ec);
    if (ec) {
        // A host name: its first address.
        tcp::resolver resolver(m_impl->io);
        const auto found = resolver.resolve(host, std::to_string(port), ec);
        if (ec || found.empty())
            return fail(ec ? ec : asio::error::host_not_found);
        address = found.begin()->endpoint().address();
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    tcp::acceptor& acceptor = m_impl->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (ec)
        return fail(ec);
    if (address.is_v6()) // "::" serves IPv4 clients too
        acceptor.set_option(asio::ip::v6_only(false), ec);
    // Rebinding while old connections linger is fine; sharing the port with a second
    // server (SO_REUSEPORT) is not: it would split the traffic.
    acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    acceptor.bind(endpoint, ec);
    if (ec)
        return fail(ec);
    acceptor.listen(m_impl->limits.listenBacklog, ec);
    if (ec)
        return fail(ec);
    m_port = acceptor.local_endpoint().port();
    return true;
}

bool HttpServer::Run()
{
    Core& impl = *m_impl;
    if (!impl.acceptor.is_open())
        return false;
    if (impl.stopRequested)
        return true;
    asio::post(impl.io, [&impl] {
        if (impl.stopRequested)
            impl.BeginStop();
        else
            impl.Accept();
    });
    std::vector<std::thread> threads;
    for (const auto& loop : impl.loops)
        threads.emplace_back([&loop] { loop->run(); });
    impl.io.run();
    for (std::thread& thread : threads)
        thread.join();
    return true;
}

void HttpServer::Stop()
{
    m_impl->stopRequested = true;
    Core* core = m_impl.get();
    asio::post(core->io, [core] { core->BeginStop(); });
}
