/*
 * Turns the command line into a ServerConfig, driven by one table of options. Each row carries a
 * name, a type, a number range, a help text, a setter and a function that prints the current
 * value. ParseServerArgs looks a row up, checks the value against its type and range, then lets
 * the setter write it into the config. The usage text and the Markdown table are built from the
 * same rows, with defaults read from a fresh ServerConfig, so a new row shows up in parsing and in
 * both texts at once.
 */
#include "server_config.h"

#include "address_range.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace {

// Takes plain decimal digits only: from_chars skips no spaces and accepts no sign for an unsigned
// type, and a value too large for the type comes back as an error. *out is written on success
// alone.
bool ParseUnsigned(std::string_view text, unsigned long long* out)
{
    unsigned long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "80x" parses as 80 but stops at the x.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return false;
    *out = value;
    return true;
}

// "HOST:PORT", "[V6]:PORT" or ":PORT" (the default host).
bool ParseListen(std::string_view text, ServerConfig* config)
{
    // The last colon separates the port, because a bracketed IPv6 host has colons of its own:
    // "[::1]:8080" splits into "[::1]" and "8080", and the brackets then come off.
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return false;
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    unsigned long long port = 0;
    if (!ParseUnsigned(text.substr(colon + 1), &port) || port > 65535)
        return false;
    // Reached only once the port has parsed, so a refused text leaves the config as it was. An
    // empty host, as in ":9000", keeps the host already there.
    if (!host.empty())
        config->listenHost = std::string(host);
    config->listenPort = static_cast<int>(port);
    return true;
}

// A token as the game's token file writes it; lower case is taken too.
bool ParseToken(std::string_view text, std::string* token)
{
    if (text.size() != 16)
        return false;
    std::string upper;
    for (char c : text) {
        // Folded to upper case because TokenText writes the key of a player's row that way; a
        // lower-case token would not equal it.
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
        upper += c;
    }
    *token = upper;
    return true;
}

// A rate allowing `burstShare` of a period's actions at once (at least one).
RateRule RateOf(unsigned long long perPeriod, double periodMinutes, double burstShare)
{
    // The first value is the rate per minute, the second the burst. RateOf(300, 1, 0.2) gives 300
    // a minute and 60 at once; RateOf(30, 60, 0.5) gives 0.5 a minute and 15 at once. The floor of
    // 1.0 keeps a small limit from ending with a burst below one whole action.
    return {static_cast<double>(perPeriod) / periodMinutes,
            std::max(1.0, static_cast<double>(perPeriod) * burstShare)};
}

std::string Number(unsigned long long value)
{
    return std::to_string(value);
}

// Undoes RateOf's division for display, so periodMinutes must be the one the option's setter used.
// Adding 0.5 before the cast rounds to the nearest whole number, as dividing by 60 and multiplying
// back can land just below it.
std::string PerPeriod(const RateRule& rule, double periodMinutes)
{
    return Number(static_cast<unsigned long long>(rule.perMinute * periodMinutes + 0.5));
}

using Config = ServerConfig;
using Value = std::string_view;
using Count = unsigned long long;
using Error = std::string*;

// clang-format off
constexpr ServerOption kOptions[] = {
    {"--listen", OptionType::Text, "HOST:PORT", 0, 0,
     "address to serve; behind a proxy keep the loopback default",
     [](Config& c, Value v, Count, Error e) {
         if (ParseListen(v, &c))
             return true;
         *e = "--listen needs HOST:PORT";
         return false;
     },
     [](const Config& c) {
         // A colon inside the host marks an IPv6 address. It gets its brackets back so that the
         // printed default has the form ParseListen reads.
         const bool v6 = c.listenHost.find(':') != std::string::npos;
         return (v6 ? "[" + c.listenHost + "]" : c.listenHost) + ":" + Number(c.listenPort);
     }},
    {"--db", OptionType::Text, "DB", 0, 0,
     "SQLite file (created when missing) or PostgreSQL connection string "
     "(\"postgresql://...\" or \"host=... dbname=...\")",
     [](Config& c, Value v, Count, Error) { c.db = std::string(v); return true; },
     [](const Config& c) { return c.db; }},
    {"--db-connections", OptionType::Number, "N", 1, 256,
     "database connections (PostgreSQL), or SQLite read connections",
     [](Config& c, Value, Count n, Error) { c.dbConnections = n; return true; },
     [](const Config& c) { return Number(c.dbConnections); }},
    {"--min-ms", OptionType::Number, "N", 0, UINT32_MAX,
     "shortest plausible ride; no one stays on for less",
     [](Config& c, Value, Count n, Error) { c.limits.intake.minRideMs = static_cast<uint32_t>(n); return true; },
     [](const Config& c) { return Number(c.limits.intake.minRideMs); }},
    {"--max-ms", OptionType::Number, "N", 0, UINT32_MAX,
     "longest plausible ride (ten minutes)",
     [](Config& c, Value, Count n, Error) { c.limits.intake.maxRideMs = static_cast<uint32_t>(n); return true; },
     [](const Config& c) { return Number(c.limits.intake.maxRideMs); }},
    {"--address-limit", OptionType::Number, "N", 0, 1'000'000'000,
     "requests a minute from one address, a fifth of them at once (0: none); "
     "ten a second is far above a player's browser",
     [](Config& c, Value, Count n, Error) { c.limits.perAddress = RateOf(n, 1, 0.2); return true; },
     [](const Config& c) { return PerPeriod(c.limits.perAddress, 1); }},
    {"--token-limit", OptionType::Number, "N", 0, 1'000'000'000,
     "registrations a minute of one player, half of them at once (0: none); "
     "a ride takes longer than ten seconds",
     [](Config& c, Value, Count n, Error) { c.limits.perToken = RateOf(n, 1, 0.5); return true; },
     [](const Config& c) { return PerPeriod(c.limits.perToken, 1); }},
    {"--new-player-limit", OptionType::Number, "N", 0, 1'000'000'000,
     "new players an hour registered from one address, half of them at once (0: none); "
     "a household or a school's address has a few, a token mint many",
     [](Config& c, Value, Count n, Error) { c.limits.perAddressNewTokens = RateOf(n, 60, 0.5); return true; },
     [](const Config& c) { return PerPeriod(c.limits.perAddressNewTokens, 60); }},
    {"--trust-proxy", OptionType::Text, "LIST", 0, 0,
     "proxies in front (addresses and CIDR ranges, comma-separated): their requests count "
     "for the client they name last in X-Forwarded-For, and their connections are not capped",
     [](Config& c, Value v, Count, Error e) {
         // Parsed here only to refuse a bad list at startup; the ranges are dropped and the config
         // keeps the text itself.
         std::vector<AddressRange> ranges;
         if (!ParseAddressRanges(v, &ranges)) {
             *e = "--trust-proxy needs addresses or CIDR ranges, comma-separated";
             return false;
         }
         c.limits.trustedProxy = std::string(v);
         return true;
     },
     [](const Config& c) { return c.limits.trustedProxy.empty() ? std::string("none") : c.limits.trustedProxy; }},
    {"--page-cache-ms", OptionType::Number, "N", 0, 60'000,
     "how old a served ranking may be (0: never cached)",
     [](Config& c, Value, Count n, Error) { c.limits.pageCacheMs = static_cast<int64_t>(n); return true; },
     [](const Config& c) { return Number(static_cast<Count>(c.limits.pageCacheMs)); }},
    {"--max-body-bytes", OptionType::Number, "N", 1, 1 << 24,
     "larger request bodies get 413; a registration form is a few hundred bytes "
     "(a replay posted to /cgi-bin/ranking/replay may have 64 KiB)",
     [](Config& c, Value, Count n, Error) { c.http.maxBodyBytes = n; return true; },
     [](const Config& c) { return Number(c.http.maxBodyBytes); }},
    {"--request-timeout-ms", OptionType::Number, "N", 100, 600'000,
     "a request's head and body must arrive within this, else 408 and closed",
     [](Config& c, Value, Count n, Error) { c.http.requestTimeoutMs = static_cast<int>(n); return true; },
     [](const Config& c) { return Number(static_cast<Count>(c.http.requestTimeoutMs)); }},
    {"--idle-timeout-ms", OptionType::Number, "N", 100, 3'600'000,
     "a connection without a request is closed after this",
     [](Config& c, Value, Count n, Error) { c.http.idleTimeoutMs = static_cast<int>(n); return true; },
     [](const Config& c) { return Number(static_cast<Count>(c.http.idleTimeoutMs)); }},
    {"--max-connections", OptionType::Number, "N", 1, 1'000'000,
     "open connections in all (the program raises its file limit to fit)",
     [](Config& c, Value, Count n, Error) { c.http.maxConnections = n; return true; },
     [](const Config& c) { return Number(c.http.maxConnections); }},
    {"--max-connections-per-address", OptionType::Number, "N", 1, 1'000'000,
     "open connections of one address; a browser opens six",
     [](Config& c, Value, Count n, Error) { c.http.maxConnectionsPerAddress = n; return true; },
     [](const Config& c) { return Number(c.http.maxConnectionsPerAddress); }},
    {"--stop-timeout-ms", OptionType::Number, "N", 0, 600'000,
     "on SIGTERM, the longest wait for requests in flight before the rest is closed",
     [](Config& c, Value, Count n, Error) { c.http.stopTimeoutMs = static_cast<int>(n); return true; },
     [](const Config& c) { return Number(static_cast<Count>(c.http.stopTimeoutMs)); }},
    {"--threads", OptionType::Number, "N", 1, 1024,
     "serving threads, each an event loop for its share of the connections",
     [](Config& c, Value, Count n, Error) { c.http.workerThreads = n; return true; },
     [](const Config& c) { return Number(c.http.workerThreads); }},
    {"--require-replay", OptionType::Flag, "", 0, 0,
     "rank only rides sent with a replay that plays back to them; recommended for a public server",
     [](Config& c, Value, Count, Error) { c.limits.replay.required = true; return true; },
     [](const Config&) { return std::string(); }},
    {"--press-limit", OptionType::Number, "N", 1, 63,
     "most presses of one button within any second of a replay; the fastest fingers tap about "
     "16 times a second, and a ride needs far fewer (63: no limit, a tick sees one press)",
     [](Config& c, Value, Count n, Error) { c.limits.replay.maxPressesPerSecond = static_cast<uint32_t>(n); return true; },
     [](const Config& c) { return Number(c.limits.replay.maxPressesPerSecond); }},
    {"--quiet", OptionType::Flag, "", 0, 0, "no line per request",
     [](Config& c, Value, Count, Error) { c.logRequests = false; return true; },
     [](const Config&) { return std::string(); }},
    {"--help", OptionType::Flag, "", 0, 0, "this text",
     [](Config& c, Value, Count, Error) { c.command = ServerCommand::Help; return true; },
     [](const Config&) { return std::string(); }},
    {"--version", OptionType::Flag, "", 0, 0, "the program's version",
     [](Config& c, Value, Count, Error) { c.command = ServerCommand::Version; return true; },
     [](const Config&) { return std::string(); }},
};
// clang-format on

const ServerOption* FindOption(std::string_view name)
{
    if (name == "-h")
        name = "--help";
    // Names must match in full, with no abbreviations and no "--name=value" form. The pointer
    // returned leads into the constant table, so it stays valid for the whole run.
    for (const ServerOption& option : kOptions) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

constexpr size_t kHelpColumn = 34;
constexpr size_t kLineWidth = 80;

// An option's line: its name at the left, its help from the help column on, wrapped at word
// ends onto lines that start at that column too.
std::string UsageLines(const std::string& name, std::string_view help)
{
    std::string out = name;
    if (out.size() >= kHelpColumn)
        out += "\n"; // a long name has its help on the lines below
    size_t lineStart = out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1;
    // 80 less 34 leaves 46 characters of help on a line.
    const size_t room = kLineWidth - kHelpColumn;
    while (!help.empty()) {
        // Pads with spaces up to the help column, counted from the start of the current line:
        // after the name on the first line, from nothing on the lines below.
        out.resize(lineStart + kHelpColumn, ' ');
        // The search for a space starts at index 46 itself, not 45, so a piece of exactly 46
        // characters followed by a space still fits on the line.
        size_t cut = help.size() <= room ? help.size() : help.rfind(' ', room);
        // Without a usable space the text is cut at the full width, in the middle of a word. This
        // also keeps npos away from remove_prefix below, which must not go past the end.
        if (cut == std::string_view::npos || cut == 0)
            cut = std::min(help.size(), room);
        out += std::string(help.substr(0, cut)) + "\n";
        // The next line begins right after the newline just added; the padding at the top of the
        // loop counts from here.
        lineStart = out.size();
        help.remove_prefix(cut);
        // Drops the space the line was broken at, which would otherwise push the next line one
        // character past the help column.
        while (!help.empty() && help.front() == ' ')
            help.remove_prefix(1);
    }
    return out;
}

} // namespace

// The span views the constant table, so callers may keep it and need not copy the rows.
std::span<const ServerOption> ServerOptions()
{
    return kOptions;
}

std::string ServerUsage()
{
    // Defaults come from a newly built config rather than from the help texts, so a changed
    // default appears here without touching the table.
    const ServerConfig defaults;
    std::string usage = "usage: mg_ranking_server [options] [list | remove TOKEN | bar TOKEN]\n";
    for (const ServerOption& option : kOptions) {
        std::string line = "  " + std::string(option.name);
        if (!option.valueName.empty())
            line += " " + std::string(option.valueName);
        std::string help(option.help);
        const std::string shown = option.shown(defaults);
        // An empty text means there is no default to show, as for the flags, whose functions
        // return an empty string.
        if (!shown.empty())
            help += " (default " + shown + ")";
        usage += UsageLines(line, help);
    }
    usage += "commands (moderation, on the same --db, which must exist):\n"
             "  list                            the top 100 with their tokens\n"
             "  remove TOKEN                    removes the player's row\n"
             "  bar TOKEN                       removes the row and refuses the token's rides\n";
    return usage;
}

// Builds one Markdown row per option. Help texts go in unescaped, so a '|' in one would start
// another column.
std::string ServerOptionsMarkdown()
{
    const ServerConfig defaults;
    std::string table = "| option | default | what it does |\n|---|---|---|\n";
    for (const ServerOption& option : kOptions) {
        // The backtick opened here is closed when the row is put together, after the value name,
        // so "--db DB" is one code span.
        std::string name = "`" + std::string(option.name);
        if (!option.valueName.empty())
            name += " " + std::string(option.valueName);
        const std::string shown = option.shown(defaults);
        table += "| " + name + "` | " + (shown.empty() ? "" : "`" + shown + "`") + " | " +
                 std::string(option.help) + " |\n";
    }
    return table;
}

// Reads the arguments from left to right; a repeated option overwrites its earlier value. It stops
// at the first error with a reason in *error, and what was set before that stays in *config, so a
// caller should not use the config after false.
bool ParseServerArgs(int argc, const char* const* argv, ServerConfig* config, std::string* error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Only a look ahead: the next argument counts as used when i is advanced past it, which a
        // flag never does.
        const std::string_view value = hasValue ? argv[i + 1] : "";

        // Command words may stand anywhere among the options. They write the same field as --help
        // and --version, so the last of them on the line decides.
        if (arg == "list") {
            config->command = ServerCommand::List;
            continue;
        }
        if (arg == "remove" || arg == "bar") {
            if (!hasValue || !ParseToken(value, &config->token)) {
                *error = std::string(arg) + " needs a token of 16 hexadecimal characters";
                return false;
            }
            config->command = arg == "remove" ? ServerCommand::Remove : ServerCommand::Bar;
            // Steps over the token, which would otherwise be looked up as an option and refused.
            ++i;
            continue;
        }
        const ServerOption* option = FindOption(arg);
        if (!option) {
            *error = "unknown argument '" + std::string(arg) + "'\n" + ServerUsage();
            return false;
        }
        // Stays 0 for flags and text options, whose setters ignore it.
        unsigned long long number = 0;
        // The range is checked before the setter runs, and the setters rely on it: the casts to
        // uint32_t and int lose nothing because each row's maximum fits the field's cast.
        if (option->type == OptionType::Number) {
            if (!hasValue || !ParseUnsigned(value, &number) || number < option->min ||
                number > option->max) {
                *error = std::string(arg) + " needs a number from " + std::to_string(option->min) +
                         " to " + std::to_string(option->max);
                return false;
            }
        } else if (option->type == OptionType::Text && (!hasValue || value.empty())) {
            *error = std::string(arg) + " needs " + std::string(option->valueName);
            return false;
        }
        // A setter that refuses a text writes the reason itself, as --listen and --trust-proxy do.
        if (!option->set(*config, value, number, error))
            return false;
        if (option->type != OptionType::Flag)
            ++i;
    }
    // Compared after the last argument, so the two options may come in either order and one may
    // pass the other's default for a moment. Equal bounds are accepted.
    if (config->limits.intake.minRideMs > config->limits.intake.maxRideMs) {
        *error = "--min-ms is above --max-ms";
        return false;
    }
    return true;
}
