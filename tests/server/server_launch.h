// Starting a server program as its own process, for the tests and the benchmark: the program
// prints "listening on http://HOST:PORT/..." as its first line.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct LaunchedServer {
    pid_t pid = -1;
    int port = 0; // 0 when it did not start
};

// args[0] is the program. stderrPath: where its error output goes ("" keeps ours).
LaunchedServer LaunchServer(const std::vector<std::string>& args, const std::string& stderrPath = "");

// Sends the signal and waits for the end; the wait status, or -1 when there was no process.
int EndServer(LaunchedServer& server, int signal);
