/*
 * Runs command lines through ParseServerArgs and checks the ServerConfig or the error text that
 * comes back. Some tests use fixed command lines for defaults, commands and refusals; others walk
 * the table from ServerOptions, so that a new row is tested without a new case here. The same
 * table is held against the usage text and the README, which must both agree with it.
 */
#include "server_config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Takes its list by value because it puts the program's name in front, where argv[0] belongs.
// Unlike a real argv the array has no null pointer after the last argument, so the count alone
// marks its end.
bool Parse(std::vector<const char*> args, ServerConfig* config, std::string* error)
{
    args.insert(args.begin(), "mg_ranking_server");
    return ParseServerArgs(static_cast<int>(args.size()), args.data(), config, error);
}

TEST(ServerConfig, DefaultsListenOnLoopbackWithAFileDatabase)
{
    ServerConfig config;
    std::string error;
    // The error is streamed into the assertion, so that a refused command line says why.
    ASSERT_TRUE(Parse({}, &config, &error)) << error;
    EXPECT_EQ(config.listenHost, "127.0.0.1");
    EXPECT_EQ(config.listenPort, kDefaultPort);
    EXPECT_EQ(config.db, kDefaultDb);
    EXPECT_EQ(config.command, ServerCommand::Serve);
}

TEST(ServerConfig, ReadsEveryOption)
{
    ServerConfig config;
    std::string error;
    // The command and its token come last, after the options. The values differ from each other
    // where they can, so that two options stored in each other's place would be noticed.
    ASSERT_TRUE(Parse({"--listen", "[::1]:9000", "--db", "host=/tmp dbname=r", "--min-ms", "100",
                       "--max-ms", "200", "--address-limit", "0", "--token-limit", "10",
                       "--max-body-bytes", "1000", "--trust-proxy", "10.0.0.1", "--threads", "2", "--db-connections", "3", "--quiet", "bar",
                       "0123456789abcdef"},
                      &config, &error))
        << error;
    // The brackets only keep the colons of an IPv6 address apart from the one before the port, and
    // are not stored.
    EXPECT_EQ(config.listenHost, "::1");
    EXPECT_EQ(config.listenPort, 9000);
    EXPECT_EQ(config.db, "host=/tmp dbname=r");
    EXPECT_EQ(config.limits.intake.minRideMs, 100u);
    EXPECT_EQ(config.limits.intake.maxRideMs, 200u);
    // Zero is a legal value for this limit, unlike for --threads, which starts at 1.
    EXPECT_EQ(config.limits.perAddress.perMinute, 0);
    EXPECT_EQ(config.limits.perToken.perMinute, 10);
    EXPECT_EQ(config.http.maxBodyBytes, 1000u);
    EXPECT_EQ(config.http.workerThreads, 2u);
    EXPECT_EQ(config.dbConnections, 3u);
    EXPECT_EQ(config.limits.trustedProxy, "10.0.0.1");
    EXPECT_FALSE(config.logRequests);
    EXPECT_EQ(config.command, ServerCommand::Bar);
    // The token was typed in lower case and is kept in upper case, the form in which the score
    // intake gives tokens.
    EXPECT_EQ(config.token, "0123456789ABCDEF");
}

TEST(ServerConfig, RefusesBadValuesWithAMessage)
{
    struct Case {
        const char* name;
        std::vector<const char*> args;
        // Only a part of the message, so that the rest of its wording may change without touching
        // the table.
        const char* says;
    } cases[] = {
        {"unknown option", {"--colour"}, "unknown argument '--colour'"},
        {"listen without port", {"--listen", "localhost"}, "--listen needs HOST:PORT"},
        {"port out of range", {"--listen", ":70000"}, "--listen needs HOST:PORT"},
        {"missing value", {"--db"}, "--db needs"},
        {"not a number", {"--max-ms", "lots"}, "--max-ms needs a number"},
        {"no threads", {"--threads", "0"}, "--threads needs a number from 1"},
        {"range upside down", {"--min-ms", "5", "--max-ms", "4"}, "--min-ms is above --max-ms"},
        {"short token", {"remove", "0123"}, "remove needs a token"},
        {"token with junk", {"bar", "0123456789abcdeg"}, "bar needs a token"},
    };
    // The upside-down range is made of two numbers that are each accepted alone, so it takes a
    // check across options. The junk token has the right sixteen characters and fails only by its
    // last, 'g'.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerConfig config;
        std::string error;
        EXPECT_FALSE(Parse(c.args, &config, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(ServerConfig, EveryOptionIsInTheUsageAndTheReadmesTableWithItsDefault)
{
    // If the README cannot be opened, the text stays empty and the search for the table fails, so
    // a wrong path does not pass unnoticed.
    std::ifstream in(MG_README);
    std::stringstream readme;
    readme << in.rdbuf();
    const std::string table = ServerOptionsMarkdown();
    // The table must appear as one unbroken piece, to the character. After a change to an option,
    // paste the text printed here into the README.
    EXPECT_NE(readme.str().find(table), std::string::npos)
        << "README.md's options table is not the program's; it should read:\n" << table;
    const std::string usage = ServerUsage();
    std::set<std::string_view> names;
    for (const ServerOption& option : ServerOptions()) {
        SCOPED_TRACE(option.name);
        // The set's insert reports false for a name it already holds, which exposes a duplicate
        // row.
        EXPECT_TRUE(names.insert(option.name).second) << "named twice";
        EXPECT_NE(usage.find(std::string(option.name)), std::string::npos);
    }
    EXPECT_NE(usage.find("(default 127.0.0.1:8611)"), std::string::npos) << usage;
    EXPECT_NE(table.find("| `--threads N` | `16` |"), std::string::npos) << table;
}

TEST(ServerConfig, NumbersAreHeldToTheirRowsBounds)
{
    for (const ServerOption& option : ServerOptions()) {
        // Only number rows have bounds to try.
        if (option.type != OptionType::Number)
            continue;
        SCOPED_TRACE(option.name);
        const std::string name(option.name);
        const std::string low = std::to_string(option.min), high = std::to_string(option.max);
        ServerConfig config;
        std::string error;
        // (The longest ride goes up too, so that the shortest may.)
        EXPECT_TRUE(Parse({name.c_str(), high.c_str(), "--max-ms", "4294967295"}, &config, &error))
            << error;
        // When the row is --max-ms itself, the command line gives it twice and the later value
        // wins, so 4294967295 is expected instead of the row's own maximum.
        EXPECT_EQ(option.shown(config), option.name == "--max-ms" ? "4294967295" : high);
        const std::string above = std::to_string(option.max + 1);
        // One above the maximum must be refused, with a message naming both bounds. The message is
        // built from the row, so changed bounds need no change here.
        EXPECT_FALSE(Parse({name.c_str(), above.c_str()}, &config, &error));
        EXPECT_EQ(error, name + " needs a number from " + low + " to " + high);
        // A minimum of 0 has no smaller unsigned number to try. For --threads, whose minimum is 1,
        // the value tried is 0.
        if (option.min > 0) {
            const std::string below = std::to_string(option.min - 1);
            EXPECT_FALSE(Parse({name.c_str(), below.c_str()}, &config, &error));
        }
    }
}

TEST(ServerConfig, HelpAndVersionAreCommands)
{
    // Each is given alone, with no other argument, and must parse as a success: the command tells
    // the caller what to do.
    for (const auto& [arg, command] : {std::pair{"--help", ServerCommand::Help},
                                       std::pair{"-h", ServerCommand::Help},
                                       std::pair{"--version", ServerCommand::Version}}) {
        ServerConfig config;
        std::string error;
        EXPECT_TRUE(Parse({arg}, &config, &error)) << arg;
        EXPECT_EQ(config.command, command) << arg;
    }
}

TEST(ServerConfig, TrustProxyTakesAddressesAndRanges)
{
    ServerConfig config;
    std::string error;
    EXPECT_TRUE(Parse({"--trust-proxy", "127.0.0.1, 10.0.0.0/8,fd00::/8"}, &config, &error)) << error;
    // The list is stored as typed, including the blank after the first comma.
    EXPECT_EQ(config.limits.trustedProxy, "127.0.0.1, 10.0.0.0/8,fd00::/8");
    // An IPv4 prefix ends at 32 bits and an IPv6 prefix at 128, so 33 and 129 are each one too
    // many. Host names are refused, as are an empty entry after a trailing comma and a prefix that
    // is not a number.
    for (const char* bad : {"10.0.0.0/33", "proxy.example", "10.0.0.1,", "::1/129", "1.2.3.4/x"}) {
        EXPECT_FALSE(Parse({"--trust-proxy", bad}, &config, &error)) << bad;
        EXPECT_NE(error.find("--trust-proxy needs addresses or CIDR ranges"), std::string::npos) << bad;
    }
}

} // namespace
