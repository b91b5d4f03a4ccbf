#include "server_config.h"

#include <charconv>
#include <string_view>

namespace {

bool ParseUnsigned(std::string_view text, unsigned long long max, unsigned long long* out)
{
    unsigned long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > max)
        return false;
    *out = value;
    return true;
}

// "HOST:PORT", "[V6]:PORT" or ":PORT" (the default host).
bool ParseListen(std::string_view text, ServerConfig* config)
{
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return false;
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    unsigned long long port = 0;
    if (!ParseUnsigned(text.substr(colon + 1), 65535, &port))
        return false;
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
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
        upper += c;
    }
    *token = upper;
    return true;
}

} // namespace

std::string ServerUsage()
{
    return "usage: mg_ranking_server [options] [list | remove TOKEN | bar TOKEN]\n"
           "  --listen HOST:PORT     address to serve (default 127.0.0.1:" +
           std::to_string(kDefaultPort) + ")\n"
           "  --db DB                SQLite file (default " + kDefaultDb + ", created when\n"
           "                         missing) or a PostgreSQL connection string\n"
           "                         (\"postgresql://...\" or \"host=... dbname=...\")\n"
           "  --min-ms N, --max-ms N the plausible ride times (default 500 and 600000)\n"
           "  --address-limit N      requests per minute from one address (0: none; 600)\n"
           "  --token-limit N        registrations per minute of one player (0: none; 6)\n"
           "  --trust-proxy ADDRESS  a proxy in front: its requests count for the client it\n"
           "                         names last in X-Forwarded-For\n"
           "  --max-body-bytes N     larger requests get 413 (default 4096)\n"
           "  --page-cache-ms N      how old a served ranking may be (0: never cached; 500)\n"
           "  --threads N            serving threads, each an event loop for its share of the\n"
           "                         connections (default 16)\n"
           "  --db-connections N     database connections (default 8)\n"
           "  --quiet                no line per request\n"
           "commands (moderation, on the same --db):\n"
           "  list                   the top 100 with their tokens\n"
           "  remove TOKEN           removes the player's row\n"
           "  bar TOKEN              removes the row and refuses the token's rides\n";
}

bool ParseServerArgs(int argc, const char* const* argv, ServerConfig* config, std::string* error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string_view value = hasValue ? argv[i + 1] : "";
        unsigned long long number = 0;
        auto needNumber = [&](unsigned long long max) {
            if (!hasValue || !ParseUnsigned(value, max, &number)) {
                *error = std::string(arg) + " needs a number up to " + std::to_string(max);
                return false;
            }
            ++i;
            return true;
        };

        if (arg == "--help" || arg == "-h") {
            *error = ServerUsage();
            return false;
        } else if (arg == "--quiet") {
            config->logRequests = false;
        } else if (arg == "--listen") {
            if (!hasValue || !ParseListen(value, config)) {
                *error = "--listen needs HOST:PORT";
                return false;
            }
            ++i;
        } else if (arg == "--db") {
            if (!hasValue || value.empty()) {
                *error = "--db needs a file or a connection string";
                return false;
            }
            config->db = std::string(value);
            ++i;
        } else if (arg == "--min-ms") {
            if (!needNumber(UINT32_MAX))
                return false;
            config->limits.intake.minRideMs = static_cast<uint32_t>(number);
        } else if (arg == "--max-ms") {
            if (!needNumber(UINT32_MAX))
                return false;
            config->limits.intake.maxRideMs = static_cast<uint32_t>(number);
        } else if (arg == "--address-limit") {
            if (!needNumber(1'000'000'000))
                return false;
            config->limits.perAddress = {static_cast<double>(number),
                                         std::max(1.0, number / 5.0)};
        } else if (arg == "--token-limit") {
            if (!needNumber(1'000'000'000))
                return false;
            config->limits.perToken = {static_cast<double>(number), std::max(1.0, number / 2.0)};
        } else if (arg == "--page-cache-ms") {
            if (!needNumber(60'000))
                return false;
            config->limits.pageCacheMs = static_cast<int64_t>(number);
        } else if (arg == "--trust-proxy") {
            if (!hasValue || value.empty()) {
                *error = "--trust-proxy needs the proxy's address";
                return false;
            }
            config->limits.trustedProxy = std::string(value);
            ++i;
        } else if (arg == "--max-body-bytes") {
            if (!needNumber(1 << 24))
                return false;
            config->http.maxBodyBytes = number;
        } else if (arg == "--threads") {
            if (!needNumber(1024) || number == 0) {
                *error = "--threads needs a number from 1 to 1024";
                return false;
            }
            config->http.workerThreads = number;
        } else if (arg == "--db-connections") {
            if (!needNumber(256) || number == 0) {
                *error = "--db-connections needs a number from 1 to 256";
                return false;
            }
            config->dbConnections = number;
        } else if (arg == "list") {
            config->command = ServerCommand::List;
        } else if (arg == "remove" || arg == "bar") {
            if (!hasValue || !ParseToken(value, &config->token)) {
                *error = std::string(arg) + " needs a token of 16 hexadecimal characters";
                return false;
            }
            config->command = arg == "remove" ? ServerCommand::Remove : ServerCommand::Bar;
            ++i;
        } else {
            *error = "unknown argument '" + std::string(arg) + "'\n" + ServerUsage();
            return false;
        }
    }
    if (config->limits.intake.minRideMs > config->limits.intake.maxRideMs) {
        *error = "--min-ms is above --max-ms";
        return false;
    }
    return true;
}
