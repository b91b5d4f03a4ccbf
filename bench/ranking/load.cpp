/*
 * Puts HTTP load on local servers with pools of threads and reduces what comes back to rates,
 * percentiles, server CPU and host steal. Both load loops hand out request numbers from one shared
 * atomic counter and give each thread a client of its own, so the thread count is also the
 * connection count. The closed loop measures how much is answered; the fixed-rate loop measures
 * how late answers are against a timetable. CPU and steal are differences between two /proc
 * readings taken around a phase. The cluster helpers share a state file that the script's start
 * must have written before its folder is read.
 */
#include "load.h"

#include "records/core/score_message.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <tuple>

httplib::Client ClientOf(int port)
{
    httplib::Client client("127.0.0.1", port);
    // One connection is reused for a thread's requests, so a phase measures requests and not TCP
    // handshakes.
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(10);
    client.set_decompress(false); // a gzip answer is taken as it came
    return client;
}

namespace {

// User and system CPU of a process so far, in seconds; 0 when it cannot be read.
double ProcessCpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // After "pid (name) ", whose name may hold spaces: state is field 3, utime 14, stime 15.
    const size_t close = stat.rfind(')');
    // The search runs from the end because the name may itself hold a ')'. Skipping ") " then
    // makes the state the first word: "12 (a b) S 1 ..." leaves "S 1 ...", which is why the count
    // below starts at 3.
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        else if (i == 15)
            stime = std::stoull(field);
    }
    // The kernel counts in clock ticks: at 100 ticks a second, utime 250 and stime 50 give 3.0
    // seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double CpuOf(const std::vector<LaunchedServer>& servers)
{
    double seconds = 0;
    for (const LaunchedServer& server : servers)
        seconds += ProcessCpuSeconds(server.pid);
    return seconds;
}

// The CPU times of all processors together (in clock ticks): the host's steal and the total.
std::pair<unsigned long long, unsigned long long> CpuTicks()
{
    std::ifstream in("/proc/stat");
    std::string cpu;
    in >> cpu; // "cpu": user nice system idle iowait irq softirq steal ...
    unsigned long long field = 0, total = 0, steal = 0;
    // Stops after the eighth number, steal, because the guest times that follow are already
    // counted in user and nice.
    for (int i = 0; i < 8 && in >> field; ++i) {
        total += field;
        if (i == 7)
            steal = field;
    }
    return {steal, total};
}

// The p50 and p99 of the latencies that got their answer, and how many they were.
void TakePercentiles(std::vector<double> ms, Latency* result)
{
    std::sort(ms.begin(), ms.end());
    result->done = ms.size();
    if (!ms.empty()) {
        // With 200 latencies p50 is element 100 and p99 element 198 of the sorted list. With none,
        // both stay 0, so done has to be looked at as well.
        result->p50Ms = ms[ms.size() / 2];
        result->p99Ms = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
}

} // namespace

StealMeter::StealMeter()
{
    std::tie(m_steal, m_total) = CpuTicks();
}

double StealMeter::Share() const
{
    const auto [steal, total] = CpuTicks();
    // The total can be unchanged when both readings fall within one tick or /proc/stat cannot be
    // read; the test then avoids a division by zero.
    return total > m_total ? static_cast<double>(steal - m_steal) / static_cast<double>(total - m_total) : 0;
}

Throughput ClosedLoop(const std::vector<int>& ports, int threads, const Request& request,
                      double seconds, size_t maxRequests, size_t firstIndex)
{
    std::atomic<size_t> next{firstIndex};
    std::atomic<size_t> done{0}, failed{0};
    const StealMeter steal;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            // Threads are dealt to the ports in turn: 8 threads on 3 ports make 3, 3 and 2. The
            // list of ports must not be empty.
            httplib::Client client = ClientOf(ports[t % ports.size()]);
            while (Clock::now() < end) {
                const size_t i = next++;
                // Each thread takes a number before checking it, so the counter runs past the
                // limit but no request beyond it is sent: from 100 with a maximum of 3, requests
                // 100, 101 and 102 go out and 103 ends its thread.
                if (i >= firstIndex + maxRequests)
                    break;
                (request(client, i) ? done : failed)++;
            }
        });
    }
    for (std::thread& thread : pool)
        thread.join();
    // The deadline is only checked between requests, so the last ones may finish after it. The
    // rate therefore divides by the time really spent, joins included, and not by the seconds
    // asked for.
    const std::chrono::duration<double> spent = Clock::now() - start;
    return {done / spent.count(), done, failed, 0, steal.Share()};
}

Throughput ClosedLoopOn(const std::vector<LaunchedServer>& servers, int threads,
                        const Request& request, double seconds, size_t maxRequests,
                        size_t firstIndex)
{
    std::vector<int> ports;
    for (const LaunchedServer& server : servers)
        ports.push_back(server.port);
    const double cpuBefore = CpuOf(servers);
    Throughput t = ClosedLoop(ports, threads, request, seconds, maxRequests, firstIndex);
    // CPU spent on failed requests is charged to the answered ones too. For example, 1.5 s of CPU
    // over 30,000 done is 50 us each. The servers must still be running here, as an ended process
    // would read as 0.
    if (t.done > 0)
        t.serverCpuUs = (CpuOf(servers) - cpuBefore) * 1e6 / static_cast<double>(t.done);
    return t;
}

Latency FixedRate(int port, const Request& request, double rate, double seconds, int connections,
                  size_t firstIndex)
{
    const size_t count = static_cast<size_t>(rate * seconds);
    // -1 marks a request without its expected answer. Each index is taken by one thread only, so
    // the slots need no lock, and they are read after the joins.
    std::vector<double> latencies(count, -1);
    // The short delay lets the threads start before request 0 is due, so their creation does not
    // count as latency.
    const auto start = Clock::now() + std::chrono::milliseconds(50);
    std::atomic<size_t> next{0};
    const StealMeter steal;
    std::vector<std::thread> pool;
    for (int t = 0; t < connections; ++t) {
        pool.emplace_back([&] {
            httplib::Client client = ClientOf(port);
            for (size_t i = next++; i < count; i = next++) {
                const auto due = start + std::chrono::duration<double>(i / rate);
                // When the due time has already passed this returns at once, so a late thread
                // catches up without a pause. At 1000 a second request 500 is due at 0.5 s;
                // answered at 0.53 s, it counts 30 ms however late it was sent.
                std::this_thread::sleep_until(due);
                if (request(client, firstIndex + i))
                    latencies[i] = std::chrono::duration<double, std::milli>(Clock::now() - due).count();
            }
        });
    }
    for (std::thread& thread : pool)
        thread.join();
    Latency result;
    result.steal = steal.Share();
    std::vector<double> ok;
    for (double l : latencies)
        (l >= 0 ? ok.push_back(l) : void(++result.failed));
    TakePercentiles(std::move(ok), &result);
    return result;
}

bool Read(httplib::Client& client, const std::string& target)
{
    const httplib::Result result = client.Get(target);
    return result && result->status == 200;
}

bool ReadGzip(httplib::Client& client, const std::string& target, bool expectGzip)
{
    const httplib::Result result = client.Get(target, {{"Accept-Encoding", "gzip, deflate, br"}});
    return result && result->status == 200 &&
           (result->get_header_value("Content-Encoding") == "gzip") == expectGzip;
}

bool RegisterRide(httplib::Client& client, uint32_t tick, uint32_t ms)
{
    char text[16];
    std::snprintf(text, sizeof text, "%7.3f", ms * 0.001);
    const std::string message =
        PackScoreMessage("MX100", text, ms, InstallToken{tick, 1'700'000'000});
    const httplib::Result result = client.Post(
        kRankingPath, httplib::Params{{"Z", message}, {"name", "rider" + std::to_string(tick)}});
    // The client does not follow redirects by default, so the 303 itself arrives here and the page
    // behind it is not fetched.
    return result && result->status == 303;
}

LaunchedServer StartServer(const std::vector<std::string>& args)
{
    const LaunchedServer server = LaunchServer(args);
    if (server.port == 0)
        std::fprintf(stderr, "%s did not start\n", args[0].c_str());
    return server;
}

void StopServer(LaunchedServer& server)
{
    EndServer(server, SIGTERM);
}

int RunCommand(const std::vector<std::string>& args)
{
    std::string command;
    for (const std::string& a : args)
        command += "'" + a + "' ";
    // The value is what system() returns, a wait status on Linux, so compare it with 0 only.
    return std::system(command.c_str());
}

std::string StartPgCluster(const std::string& script, const std::string& state)
{
    if (RunCommand({"bash", script, "start", state, "durable"}) != 0) {
        std::fprintf(stderr, "no PostgreSQL cluster\n");
        return "";
    }
    std::string conninfo;
    std::getline(std::ifstream(state), conninfo);
    return conninfo;
}

std::string PgClusterFolder(const std::string& state)
{
    // The script's state file holds the connection string on its first line and the folder on its
    // second; the first is read just to get past it.
    std::ifstream in(state);
    std::string conninfo, folder;
    std::getline(in, conninfo);
    std::getline(in, folder);
    return folder;
}

Latency DiskFlushes(const std::string& folder, double rate, double seconds)
{
    constexpr size_t kBlock = 8192, kFileBytes = 16 << 20; // a log segment's size
    const std::string path = folder + "/flush-probe";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Latency result;
    if (fd < 0)
        return result;
    const std::vector<char> zeros(kFileBytes, 0), block(kBlock, 'x');
    // Filling and syncing the whole file first means later writes change neither its size nor its
    // allocation, which fdatasync would otherwise have to make durable too. If this fails, the
    // loop is skipped and the figures stay 0.
    const bool allocated = pwrite(fd, zeros.data(), zeros.size(), 0) == static_cast<ssize_t>(zeros.size()) &&
                           fsync(fd) == 0;
    const size_t count = static_cast<size_t>(rate * seconds);
    std::vector<double> ms;
    const StealMeter steal;
    const auto start = Clock::now();
    for (size_t i = 0; allocated && i < count; ++i) {
        const auto due = start + std::chrono::duration<double>(i / rate);
        std::this_thread::sleep_until(due);
        // Writes go round the file: 16 MiB holds 2048 blocks, so block 2048 lands at offset 0
        // again and the file never grows.
        const off_t at = static_cast<off_t>(i * kBlock % kFileBytes);
        if (pwrite(fd, block.data(), kBlock, at) != static_cast<ssize_t>(kBlock) || fdatasync(fd) != 0) {
            ++result.failed;
            continue;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
    }
    close(fd);
    unlink(path.c_str());
    result.steal = steal.Share();
    TakePercentiles(std::move(ms), &result);
    return result;
}

void PrintThroughput(const char* what, const char* measure, const Throughput& t)
{
    char cpu[48] = "";
    if (t.serverCpuUs > 0)
        std::snprintf(cpu, sizeof cpu, "  %7.1f us server CPU a request", t.serverCpuUs);
    std::printf("%-10s %-28s %10.0f /s%s   (%zu done, %zu failed; host steal %.0f %%)\n", what,
                measure, t.perSecond, cpu, t.done, t.failed, t.steal * 100);
}

void PrintLatency(const char* what, const char* measure, const Latency& l, double rate)
{
    std::printf("%-10s %-28s p50 %6.2f ms  p99 %6.2f ms at %.0f req/s   (%zu done, %zu failed;"
                " host steal %.0f %%)\n",
                what, measure, l.p50Ms, l.p99Ms, rate, l.done, l.failed, l.steal * 100);
}

void Goal(const std::string& what, bool met, const std::string& figures)
{
    std::printf("goal %-56s %s  (%s)\n", what.c_str(), met ? "met   " : "MISSED", figures.c_str());
    // Flushed so that each verdict shows at once even when the output goes to a pipe or a file.
    std::fflush(stdout);
}

std::string Fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}
