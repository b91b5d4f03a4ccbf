// The request log line: its fields in order, and nothing a client sent able to break a line
// or pass for a field.
#include "request_log.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kNoonMs = 1'797'681'600'123; // 2026-12-19T12:00:00.123Z

TEST(RequestLog, OneLineWithTimeClientRequestStatusBytesAndTime)
{
    HttpRequest request;
    request.clientAddress = "127.0.0.1";
    request.method = "GET";
    request.path = "/cgi-bin/ranking/rdiv.cgi";
    request.query = std::string(212, 'Z');
    HttpResponse response;
    response.body = std::string(1554, 'x');
    // The query shows only as its length, 212 in brackets, and the time keeps two decimals. There
    // is no "via" because the client passed in equals the connection's own address. The 200 is the
    // response's default status, which this test does not set.
    EXPECT_EQ(RequestLogLine(request, response, 0.424, kNoonMs, "127.0.0.1"),
              "2026-12-19T12:00:00.123Z 127.0.0.1 GET /cgi-bin/ranking/rdiv.cgi?[212] 200 1554 0.42ms");
}

TEST(RequestLog, WhatTheClientSentIsEscapedAndCausesAreQuoted)
{
    // Path bytes that could split a line or a field become \x and two hex digits. In the quoted
    // note such a byte turns into one space instead, so the line break and the quote before x
    // leave two. An empty method or path is shown as a dash.
    struct Case {
        const char* name;
        std::string method, path, note, client;
        std::string expected; // after the time
    } cases[] = {
        {"a line break and ESC in the path", "GET", "/a\nb\x1B[31m", "", "",
         "10.0.0.1 GET /a\\x0Ab\\x1B[31m 404 0 1.00ms"},
        {"spaces, quotes and backslashes", "GET", "/a b\"c\\", "", "",
         "10.0.0.1 GET /a\\x20b\\x22c\\x5C 404 0 1.00ms"},
        {"a refusal before the request line", "", "", "request line too long", "",
         "10.0.0.1 - - 404 0 1.00ms \"request line too long\""},
        {"the database's words, on one line", "POST", "/p", "unavailable: disk I/O error\n\"x\"", "",
         "10.0.0.1 POST /p 404 0 1.00ms \"unavailable: disk I/O error  x \""},
        {"behind a trusted proxy", "GET", "/", "", "203.0.113.5",
         "203.0.113.5 via 10.0.0.1 GET / 404 0 1.00ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.clientAddress = "10.0.0.1";
        request.method = c.method;
        request.path = c.path;
        HttpResponse response;
        response.status = 404;
        response.logNote = c.note;
        const std::string line = RequestLogLine(request, response, 1, kNoonMs, c.client);
        // The time takes 24 characters and the space after it one, so the other fields start at
        // 25.
        EXPECT_EQ(line.substr(25), c.expected);
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

} // namespace
