// server_config.h -- the server's command line: where it listens, which database it uses,
// its limits, and the moderation commands. The options are one table of rows (name, type,
// default, bounds, help): parsing, the usage text and the README's table all come from it,
// and a default is the one the struct it sets holds. A bad value is an error with a message,
// never a silent default.
#pragma once

#include "http_server.h"
#include "ranking_app.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

inline constexpr int kDefaultPort = 8611;
inline constexpr const char* kDefaultDb = "ranking.sqlite3";

enum class ServerCommand {
    Serve,   // answer HTTP until SIGTERM or SIGINT
    List,    // print the top 100 with their tokens, for moderation
    Remove,  // remove one player's row
    Bar,     // bar a token: its row goes and it may not register again
    Help,    // print the usage
    Version, // print the version
};

struct ServerConfig {
    ServerCommand command = ServerCommand::Serve;
    std::string token;                 // Remove, Bar: 16 upper-case hexadecimal characters
    std::string listenHost = "127.0.0.1";
    int listenPort = kDefaultPort;
    std::string db = kDefaultDb;       // a SQLite file, or a PostgreSQL connection string
    size_t dbConnections = 8;          // PostgreSQL connections, or SQLite read connections
    RankingLimits limits;
    HttpServerLimits http;
    bool logRequests = true;
};

enum class OptionType { Flag, Number, Text };

// One option: what it is called, what it takes, what it sets.
struct ServerOption {
    std::string_view name;      // "--listen"
    OptionType type;
    std::string_view valueName; // "N", "HOST:PORT"; "" for a flag
    unsigned long long min = 0; // Number: the accepted range
    unsigned long long max = 0;
    std::string_view help;      // one line, with the reason for the default where it matters
    // Sets the value (a Number's already in range; a Text's not empty); false with a message
    // in *error when the value does not do.
    bool (*set)(ServerConfig&, std::string_view text, unsigned long long number, std::string* error);
    // The value as the table shows it ("" for a flag).
    std::string (*shown)(const ServerConfig&);
};

std::span<const ServerOption> ServerOptions();

// Reads argv into *config. False with a message in *error for an unknown option, a missing
// or bad value. "--help" and "--version" are commands.
bool ParseServerArgs(int argc, const char* const* argv, ServerConfig* config,
                     std::string* error);

// The usage, options and commands, with each option's default.
std::string ServerUsage();
// The options as a Markdown table (option, default, what it does), as the README holds it.
std::string ServerOptionsMarkdown();
