/*
 * Builds the log line of one request from its fields in a fixed order. Text the client can fill is
 * escaped in the fields and blanked in the closing note, so a request stays on one line.
 */
#include "request_log.h"

#include <cstdio>
#include <ctime>

namespace {

// What a reader of the log cannot mistake: no line breaks, no terminal escapes, no spaces
// that would shift the fields.
std::string Escaped(const std::string& text)
{
    if (text.empty())
        return "-";
    std::string out;
    // Unsigned, so that bytes from 0x80 up, as in UTF-8, pass through instead of comparing as
    // negative and being escaped.
    for (unsigned char c : text) {
        // The backslash is escaped too: a space becomes \x20, while a client's literal \x20
        // becomes \x5Cx20.
        if (c < 0x21 || c == 0x7F || c == '\\' || c == '"') {
            // A backslash, an x, two digits and the terminator.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string IsoTime(int64_t calendarMs)
{
    const std::time_t seconds = static_cast<std::time_t>(calendarMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    // tm counts years from 1900 and months from 0. 1500 ms prints as second 01 and .500; a
    // negative time would give a negative remainder.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(calendarMs % 1000));
    return text;
}

} // namespace

std::string RequestLogLine(const HttpRequest& request, const HttpResponse& response, double ms,
                           int64_t calendarMs, const std::string& client)
{
    std::string line = IsoTime(calendarMs);
    line += ' ' + Escaped(client.empty() ? request.clientAddress : client);
    if (!client.empty() && client != request.clientAddress)
        line += " via " + Escaped(request.clientAddress);
    line += ' ' + Escaped(request.method);
    line += ' ' + Escaped(request.path);
    if (!request.query.empty())
        line += "?[" + std::to_string(request.query.size()) + "]";
    char figures[64];
    std::snprintf(figures, sizeof figures, " %d %zu %.2fms", response.status, response.body.size(), ms);
    line += figures;
    if (!response.logNote.empty()) {
        std::string note;
        // Quotes enclose the note, so those within it become spaces; spaces may stay, as it is the
        // last field.
        for (unsigned char c : response.logNote)
            note += (c < 0x20 || c == 0x7F || c == '"') ? ' ' : static_cast<char>(c);
        line += " \"" + note + "\"";
    }
    return line;
}
