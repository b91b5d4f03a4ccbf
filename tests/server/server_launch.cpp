/*
 * Starts a program with its standard output on a pipe, reads the first line it prints and takes
 * the port from the number after that line's last colon. The same struct is later used to signal
 * the process and collect its status. Launching blocks until the program prints a newline or
 * closes its output, and ending it blocks until it is gone.
 */
#include "server_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

LaunchedServer LaunchServer(const std::vector<std::string>& args, const std::string& stderrPath)
{
    LaunchedServer server;
    int out[2];
    if (args.empty() || pipe(out) != 0)
        return server;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (!stderrPath.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&server.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        server.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end must go before the read loop: while it is open, a program that
    // ends without a newline would never give end of file.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    const size_t colon = line.rfind(':');
    if (server.pid > 0 && colon != std::string::npos)
        server.port = std::atoi(line.c_str() + colon + 1);
    return server;
}

int EndServer(LaunchedServer& server, int signal)
{
    if (server.pid <= 0)
        return -1;
    kill(server.pid, signal);
    int status = 0;
    waitpid(server.pid, &status, 0);
    // With the pid cleared, a second call returns -1 instead of signalling a pid the system may
    // have reused.
    server.pid = -1;
    return status;
}
