// server_config.h -- the server's command line: where it listens, which database it uses,
// its limits, and the moderation commands. Every value has a default; a bad value is an
// error with a message, never a silent default.
#pragma once

#include "http_server.h"
#include "ranking_app.h"

#include <cstddef>
#include <string>

inline constexpr int kDefaultPort = 8611;
inline constexpr const char* kDefaultDb = "ranking.sqlite3";

enum class ServerCommand {
    Serve,  // answer HTTP until SIGTERM or SIGINT
    List,   // print the top 100 with their tokens, for moderation
    Remove, // remove one player's row
    Bar,    // bar a token: its row goes and it may not register again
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

// Reads argv into *config. False with a message in *error for an unknown option, a missing
// or bad value. "--help" also returns false, with the usage in *error.
bool ParseServerArgs(int argc, const char* const* argv, ServerConfig* config,
                     std::string* error);

std::string ServerUsage();
