// The ranking as a player sees it in headless Chromium, over loopback against a real store:
// the views at desktop and phone widths, every text's contrast from the computed styles, the
// name field's byte limit, a registration that lands on its row (browser/page_check.mjs).
// Screenshots go to MG_SCREENSHOT_DIR when it is set.
#include "ranking_page.h"
#include "server_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace {

// Runs a command, its output into *output; the exit status.
int RunCommand(const std::string& command, std::string* output)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output->append(buffer, read);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class RankingInBrowser : public ::testing::Test {};

TEST_F(RankingInBrowser, ViewsReadWellAtEveryWidthAndARegistrationLandsOnItsRow)
{
    auto fresh = OpenFreshStore(StoreKind::Sqlite);
    ASSERT_NE(fresh, nullptr);
    const char* names[] = {"Annie", "ミロン", "騎手騎手騎", "Ärger", "rider"};
    for (uint32_t i = 0; i < 130; ++i) {
        const std::string name = i < 5 ? names[i] : "r" + std::to_string(i);
        const Ride ride{TokenText(TokenOf(1000 + i)), name, 90'000 - 500 * i, TimeText(90'000 - 500 * i),
                        1'766'000'000'000};
        ASSERT_EQ(fresh->store->SaveIfBest(ride), StoreResult::Saved);
    }
    ManualClock clock;
    LoopbackServer server(*fresh->store, clock.Get(), OpenLimits());
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port()) + kRankingPath;
    const std::string sent = base + "?Z" + MessageFor(26'000, TokenOf(7)); // place 129 of 131
    const std::string player = fresh->store->Find(TokenText(TokenOf(1001))).value().ride.publicId;

    std::string out = std::getenv("MG_SCREENSHOT_DIR") ? std::getenv("MG_SCREENSHOT_DIR") : "";
    if (out.empty())
        out = fresh->sqliteDir;
    std::string output;
    const int status = RunCommand("node " + Quoted(MG_BROWSER_DIR "/page_check.mjs") + " " +
                                      Quoted(base) + " " + Quoted(out) + " " + Quoted(sent) + " " +
                                      Quoted(player) + " " + Quoted("Tex ミロン"),
                                  &output);
    if (status == 77 && !std::getenv("CI"))
        GTEST_SKIP() << output;
    EXPECT_EQ(status, 0) << output;
    std::printf("%s", output.c_str());
    EXPECT_NE(output.find("registered: 129 Tex ミロン"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(out + "/ranking-390.png"));
}

} // namespace
