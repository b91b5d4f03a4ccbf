// The server over real HTTP on the loopback interface, against each database: what a
// browser sees when it sends, registers, replays and misbehaves.
#include "ranking_page.h"
#include "records/core/score_message.h"
#include "server_test_support.h"

#include "ride_store_sqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

// A std::string, so that the tests can append queries to it with +.
const std::string kPath = kRankingPath;

// A response reduced to what the tests compare. Without a response the status is -1 and the body
// holds the client's error text, so a comparison with an expected status fails and its message can
// show why.
struct Answer {
    int status = 0;
    std::string body;
    std::string retryAfter;
    std::string location;     // of a redirect
    std::string redirectedTo; // Register: where the registration sent the browser
};

// Copies the fields out, so an Answer outlives the client's result. A header that was not sent
// gives an empty string, so retryAfter and location can be read on every response.
Answer AnswerOf(const httplib::Result& result)
{
    // The result may only be dereferenced when a response came. -1 is no HTTP status, so it cannot
    // be taken for one a test expects.
    if (!result)
        return {-1, httplib::to_string(result.error()), "", "", ""};
    return {result->status, result->body, result->get_header_value("Retry-After"),
            result->get_header_value("Location"), ""};
}

Answer Get(httplib::Client& client, const std::string& target)
{
    return AnswerOf(client.Get(target));
}

// Sends the form URL-encoded and does not follow a redirect: a registration that was accepted
// shows here as 303, and Follow makes the second request.
Answer Post(httplib::Client& client, const httplib::Params& form)
{
    return AnswerOf(client.Post(kPath, form));
}

// What a browser does with a redirect: asks for its target, without the anchor.
Answer Follow(httplib::Client& client, const Answer& answer)
{
    // A refusal such as 400, 403 or 429 comes back unchanged, so Register's caller sees the status
    // of the post itself.
    if (answer.status != 303)
        return answer;
    // A browser keeps the part from '#' on to itself, so it must not reach the server. Without a
    // '#', find gives npos and substr keeps the whole location.
    Answer followed = Get(client, answer.location.substr(0, answer.location.find('#')));
    // Kept apart because followed.location belongs to the second response, which is normally no
    // redirect and leaves it empty.
    followed.redirectedTo = answer.location;
    return followed;
}

// The rows of a ranking page: "place|name|time" for each, "*" before the marked one.
std::vector<std::string> PageRows(const std::string& html)
{
    // Static, so the pattern is compiled once. Groups: 1 the mark, 2 the place, 3 the name as
    // escaped in the HTML, 4 the padded time. A row whose markup differs in any way is not found,
    // so a change to the page's row has to be made here too, or the tests see missing rows. A name
    // with a raw '<' does not match either.
    static const std::regex row(
        // Every name isolated, so that a right-to-left name cannot reorder its row.
        "<tr id=\"p[0-9a-f]{16}\"( class=\"mine\")?><td class=\"place\">(\\d+)</td>"
        "<td class=\"name\"><a href=\"[^\"]*\"><bdi>([^<]*)</bdi></a>"
        "<span class=\"(?:verified|unverified)\" title=\"[^\"]*\">[^<]*</span></td>"
        "<td class=\"time\">([^<]*) <span lang=\"ja\">秒ミロン</span></td></tr>");
    std::vector<std::string> rows;
    // The iterator points into html, which the caller keeps alive for the call; a default-built
    // iterator marks the end.
    for (auto it = std::sregex_iterator(html.begin(), html.end(), row); it != std::sregex_iterator(); ++it) {
        // A marked second row of 12,345 ms named "<b>Miron</b>" becomes
        // "*2|&lt;b&gt;Miron&lt;/b&gt;| 12.345 秒ミロン": the name stays escaped and the time keeps
        // its leading space.
        const std::smatch& m = *it;
        rows.push_back(std::string(m[1].matched ? "*" : "") + m[2].str() + "|" + m[3].str() + "|" +
                       m[4].str() + " 秒ミロン");
    }
    return rows;
}

// A view of the ranking asked for over HTTP: the rows it shows (as PageRows gives them) and a
// text it shows.
struct ViewCase {
    const char* name;
    // What the test appends to its own prefix: the search test puts "?q=" in front, so there it is
    // only the percent-encoded search text, while the periods test gives the whole query with its
    // "?".
    std::string query;
    // Compared as a whole, so order, places and the absence of a mark count too.
    std::vector<std::string> rows;
    const char* shows;
};

// Runs each case with a store, a server on it and a clock moved by hand. A test calls Start
// itself, after any Preload and with its own limits; until then server is null and there is no
// client to ask for.
class RankingHttp : public StoreTest {
protected:
    void Start(const RankingLimits& limits = OpenLimits())
    {
        // The server works on the same store the test reads directly, so a test can check what a
        // request stored without going through a page.
        server = std::make_unique<LoopbackServer>(*fresh->store, clock.Get(), limits);
    }

    // A registration as a browser makes it: the form posted, then the page it is sent to.
    Answer Register(httplib::Client& client, uint32_t ms, const InstallToken& token,
                    const std::string& name)
    {
        // Gives the status of the page after the redirect, 200 for an accepted ride, or that of
        // the refusal. An accepted registration costs two requests, so tests that count requests
        // or look at the 303 use Post instead.
        return Follow(client, Post(client, {{"Z", MessageFor(ms, token)}, {"name", name}}));
    }

    // count rows of their own token, times 50'000 ms down, registered at 1.
    void Preload(uint32_t count)
    {
        // Tokens from 1000 up stay clear of the small numbers the tests give their own players. A
        // longer ride ranks higher, so row i gets place i + 1: r0 with 50,000 ms is first, r249
        // with 49,751 ms is 250th.
        for (uint32_t i = 0; i < count; ++i) {
            const Ride ride{TokenText(TokenOf(1000 + i)), "r" + std::to_string(i), 50'000 - i,
                            TimeText(50'000 - i), 1};
            // Written past the server, so no request limit applies. ASSERT_EQ returns from the
            // function it stands in, which is why Preload is void.
            ASSERT_EQ(fresh->store->SaveIfBest(ride), StoreResult::Saved);
        }
    }

    // The store gives each player this id; pages, anchors and links carry it in place of the
    // token. Ask only after the player has a row.
    std::string PublicIdOf(const InstallToken& token)
    {
        return fresh->store->Find(TokenText(token)).value().ride.publicId;
    }

    // Counted in the store, so a cached page cannot hide a row.
    int64_t Rows() { return fresh->store->Count().value(); }

    // The server keeps reading this clock, so a change to nowMs takes effect at the next request.
    // Declared before server, it is destroyed after it.
    ManualClock clock;
    std::unique_ptr<LoopbackServer> server;
};

// A ride sent by link is only looked at: the page works out the place it would take and offers the
// form that registers it.
TEST_P(RankingHttp, SentRideIsShownWithItsPlaceAndANameForm)
{
    Start();
    httplib::Client client = server->Client();
    // A longer ride already in the ranking, so the 12,345 ms sent next must come out at place 2.
    ASSERT_EQ(Register(client, 20'000, TokenOf(1), "first").status, 200);

    const std::string message = MessageFor(12'345, TokenOf(2));
    // The message follows "?Z" directly, with no '=', unlike the form, where Z is an ordinary
    // field.
    const Answer answer = Get(client, kPath + "?Z" + message);
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_NE(answer.body.find(" 12.345 <span lang=\"ja\">秒ミロン</span>"), std::string::npos);
    EXPECT_NE(answer.body.find("<strong id=\"place\">2</strong>"), std::string::npos);
    // The form carries the message along, so posting the name sends the same ride again.
    EXPECT_NE(answer.body.find("name=\"Z\" value=\"" + message + "\""), std::string::npos);
    EXPECT_NE(answer.body.find("<form method=\"post\" action=\"" + kPath + "\">"), std::string::npos);
    EXPECT_EQ(Rows(), 1) << "showing a ride stores nothing";
}

TEST_P(RankingHttp, RegisteringAnswersWithTheRankingAndTheRowMarked)
{
    Start();
    httplib::Client client = server->Client();
    ASSERT_EQ(Register(client, 30'000, TokenOf(1), "Annie").status, 200);
    // Markup as a name: the store must hold it as typed, and the page must show it escaped.
    const Answer answer = Register(client, 12'345, TokenOf(2), "<b>Miron</b>");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(PageRows(answer.body),
              (std::vector<std::string>{"1|Annie| 30.000 秒ミロン",
                                        "*2|&lt;b&gt;Miron&lt;/b&gt;| 12.345 秒ミロン"}));
    EXPECT_NE(answer.body.find("已登錄您的成績"), std::string::npos);

    const RankedRide row = fresh->store->Find(TokenText(TokenOf(2))).value();
    EXPECT_EQ(row.ride.name, "<b>Miron</b>");
    EXPECT_EQ(row.ride.timeMs, 12'345u);
    // The registration time is the server's clock, not anything the message says; the clock has
    // not moved since the post.
    EXPECT_EQ(row.ride.registeredMs, clock.nowMs);

    // The plain ranking page marks nothing.
    EXPECT_EQ(PageRows(Get(client, kPath).body),
              (std::vector<std::string>{"1|Annie| 30.000 秒ミロン",
                                        "2|&lt;b&gt;Miron&lt;/b&gt;| 12.345 秒ミロン"}));
}

// A token has one row, and only a longer ride changes it. Replaying an old message is answered
// politely, with 200 and an unchanged ranking.
TEST_P(RankingHttp, BetterRideReplacesWorseAndReplayedRidesChangeNothing)
{
    Start();
    httplib::Client client = server->Client();
    const InstallToken token = TokenOf(5);
    ASSERT_EQ(Register(client, 10'000, token, "one").status, 200);

    // An equal time does not replace the row, so the name sent with it is dropped too.
    Answer replay = Register(client, 10'000, token, "two");
    EXPECT_EQ(replay.status, 200);
    EXPECT_NE(replay.body.find("排行榜不變"), std::string::npos);
    Answer worse = Register(client, 9'000, token, "three");
    EXPECT_EQ(worse.status, 200);
    // Still "one": the names of the replay and of the shorter ride were not taken over.
    EXPECT_EQ(PageRows(worse.body), (std::vector<std::string>{"*1|one| 10.000 秒ミロン"}));

    clock.nowMs += 1000;
    Answer better = Register(client, 11'000, token, "four");
    // A longer ride brings its name along: time and name change together.
    EXPECT_EQ(PageRows(better.body), (std::vector<std::string>{"*1|four| 11.000 秒ミロン"}));
    EXPECT_EQ(Rows(), 1);
}

// Each case has one fault, either in the message or in the name, and must get its own explanation
// with status 400.
TEST_P(RankingHttp, BadInputGetsAClearAnswerAndStoresNothing)
{
    Start();
    httplib::Client client = server->Client();
    const std::string good = MessageFor(12'345, TokenOf(9));
    std::string tampered = good;
    // One character replaced by another hex digit, and surely a different one. Length and alphabet
    // stay right, so the message is refused for its content and not for its form.
    tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
    // The messages fail at different stages. Six characters are still whole hex pairs and count as
    // damaged, while dropping one character leaves an odd number and a wrong format. Those built
    // with PackScoreMessage are packed properly and wrong in one value, such as the text " 99.999"
    // beside 12,345 ms, so they get past the damage check to the later ones.
    struct Case {
        const char* name;
        std::string message;
        // Also tells which part is at fault: "rider" means the message, anything else the name. A
        // new case with a bad name must not use "rider", or the loop expects the link to fail as
        // well.
        std::string riderName;
        int status;
        const char* shows;
    } cases[] = {
        {"no message", "", "rider", 400, "沒有成績資料"},
        {"short", good.substr(0, 6), "rider", 400, "成績資料已損壞或被修改"},
        {"odd", good.substr(1), "rider", 400, "成績資料格式不正確"},
        {"not hex", "<script>alert(1)</script>", "rider", 400, "成績資料格式不正確"},
        {"tampered", tampered, "rider", 400, "成績資料已損壞或被修改"},
        {"another product", PackScoreMessage("XX999", " 12.345", 12'345, TokenOf(9)), "rider", 400,
         "這不是本遊戲的成績"},
        {"time text of another value", PackScoreMessage(kProductCode, " 99.999", 12'345, TokenOf(9)),
         "rider", 400, "時間與成績不符"},
        {"implausible value", MessageFor(5'000'000, TokenOf(9)), "rider", 400, "成績超出可接受的範圍"},
        {"malformed token", MessageFor(12'345, InstallToken{0, 0}), "rider", 400, "玩家代碼無效"},
        {"empty name", good, "", 400, "請輸入名字"},
        {"name too long", good, "abcdefghijklmnopq", 400, "名字太長"},
        {"name with a control character", good, "a\x1b[31mb", 400, "名字含有無法顯示的字元"},
        {"name with private use", good, "a\uE000b", 400, "名字含有無法顯示的字元"},
        {"name reversed by an override", good, "\u202Enorim", 400,
         "The name may not hold text direction controls"},
        {"name of zero-width spaces", good, "\u200B\u200B", 400,
         "The name needs at least one visible character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer posted = Post(client, {{"Z", c.message}, {"name", c.riderName}});
        EXPECT_EQ(posted.status, c.status);
        EXPECT_NE(posted.body.find(c.shows), std::string::npos) << posted.body;
        // Searched in every answer, as an error page might repeat the text it refuses.
        EXPECT_EQ(posted.body.find("<script>"), std::string::npos) << "shown unescaped";
        if (c.riderName == "rider") { // the message is at fault: the link shows the same
            // Encoded because a raw '<' or '(' does not belong in a request target. With an empty
            // message the target is just "?Z".
            const Answer shown = Get(client, kPath + "?Z" + httplib::detail::encode_query_param(c.message));
            EXPECT_EQ(shown.status, c.status);
            EXPECT_NE(shown.body.find(c.shows), std::string::npos);
        }
    }
    // Not one of the posts reached the store, whichever check refused it.
    EXPECT_EQ(Rows(), 0);
}

TEST_P(RankingHttp, NameErrorShowsTheFormAgainWithTheTypedText)
{
    Start();
    httplib::Client client = server->Client();
    const std::string message = MessageFor(12'345, TokenOf(3));
    // The quote and bracket at the start would end the value attribute if they were put back
    // unescaped.
    const Answer answer = Post(client, {{"Z", message}, {"name", "\"><i>much too long a name"}});
    EXPECT_EQ(answer.status, 400);
    // The ride is still in the form, so the player only has to correct the name.
    EXPECT_NE(answer.body.find("name=\"Z\" value=\"" + message + "\""), std::string::npos);
    EXPECT_NE(answer.body.find("value=\"&quot;&gt;&lt;i&gt;much too long a name\""), std::string::npos);
}

TEST_P(RankingHttp, RegisteringSendsTheBrowserToThePageThatHoldsTheRow)
{
    // A full first page of longer rides: the last of them is 49,901 ms, so 12,345 ms lands at
    // place 101, alone on page 2.
    Preload(kPageRows);
    Start();
    httplib::Client client = server->Client();
    // Post rather than Register, to see the redirect itself before it is followed.
    const Answer posted = Post(client, {{"Z", MessageFor(12'345, TokenOf(7))}, {"name", "late"}});
    ASSERT_EQ(posted.status, 303) << posted.body;
    // Read after the post, since the player has no id before the first row.
    const std::string id = PublicIdOf(TokenOf(7));
    // The page that holds the row, the player to mark, the notice to show, and the anchor of the
    // row to scroll to.
    EXPECT_EQ(posted.location, kPath + "?page=2&mine=" + id + "&notice=saved#p" + id);

    const Answer shown = Follow(client, posted);
    ASSERT_EQ(shown.status, 200);
    EXPECT_EQ(PageRows(shown.body), (std::vector<std::string>{"*101|late| 12.345 秒ミロン"}));
    EXPECT_NE(shown.body.find("<tr id=\"p" + id + "\" class=\"mine\">"), std::string::npos)
        << "the anchor the browser scrolls to";
    EXPECT_NE(shown.body.find("已登錄您的成績"), std::string::npos);
    // A reload asks for the page again: nothing is posted twice.
    EXPECT_EQ(Get(client, posted.location.substr(0, posted.location.find('#'))).status, 200);
    EXPECT_EQ(Rows(), static_cast<int64_t>(kPageRows) + 1);
}

TEST_P(RankingHttp, PagesOfTheRankingAndTheirEdges)
{
    // 250 rows at 100 a page make three pages of 100, 100 and 50.
    Preload(250);
    Start();
    httplib::Client client = server->Client();
    // Numbers that are well formed but past the end give 200 and an empty page; 0, negative, text
    // and overflowing numbers give 400. A limit of 1000 is cut to 100, while 0 is refused. With
    // offset=5&limit=3 the places 6, 7 and 8 are shown, and the next link starts at offset 8.
    struct Case {
        const char* name;
        std::string query;
        int status;
        size_t rows;
        // Not read where no rows are expected.
        int64_t firstPlace; // of the first row shown
        const char* shows;
    } cases[] = {
        {"the first page", "", 200, 100, 1, "第 1 / 3 頁"},
        {"page 2", "?page=2", 200, 100, 101, "rel=\"prev\" href=\"/cgi-bin/ranking/rdiv.cgi\""},
        {"the last page", "?page=3", 200, 50, 201, "第 3 / 3 頁"},
        {"past the end", "?page=4", 200, 0, 0, "這一頁沒有記錄"},
        {"far past the end", "?page=1000000000", 200, 0, 0, "這一頁沒有記錄"},
        {"offset and limit", "?offset=5&limit=3", 200, 3, 6, "href=\"/cgi-bin/ranking/rdiv.cgi?offset=8&amp;limit=3\""},
        {"a limit past the cap", "?limit=1000", 200, 100, 1, "rel=\"next\""},
        {"a limit of 0", "?limit=0", 400, 0, 0, "頁碼或期間無效"},
        {"page 0", "?page=0", 400, 0, 0, "頁碼或期間無效"},
        {"a page that is text", "?page=two", 400, 0, 0, "頁碼或期間無效"},
        {"a negative offset", "?offset=-1", 400, 0, 0, "頁碼或期間無效"},
        {"a number past every store", "?offset=99999999999999999999", 400, 0, 0, "頁碼或期間無效"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = Get(client, kPath + c.query);
        EXPECT_EQ(answer.status, c.status);
        // An error page has no rows, so the 400 cases expect 0 here.
        const std::vector<std::string> rows = PageRows(answer.body);
        EXPECT_EQ(rows.size(), c.rows);
        // front() needs a row; the count above has already reported a missing one.
        if (!rows.empty()) {
            // The text before the first '|' is the place. No row is marked in these queries, so
            // there is no '*' in front.
            EXPECT_EQ(rows.front().substr(0, rows.front().find('|')), std::to_string(c.firstPlace));
        }
        // Only the start of the page is printed on failure, as a full one holds 100 rows.
        EXPECT_NE(answer.body.find(c.shows), std::string::npos) << answer.body.substr(0, 3000);
        // The total is that of the whole ranking, also on a page past the end.
        if (c.status == 200) {
            EXPECT_NE(answer.body.find("<strong id=\"total\">250</strong>"), std::string::npos);
        }
    }
    // The API counts pages by the limit given: page 3 of 2 rows skips (3 - 1) * 2 = 4, so the
    // first place is 5.
    const std::string json = Get(client, std::string(kApiPath) + "?page=3&limit=2").body;
    EXPECT_NE(json.find("\"count\":250,\"period\":\"all\",\"offset\":4,\"limit\":2,\"rides\":[{\"place\":5,"),
              std::string::npos) << json;
}

TEST_P(RankingHttp, SearchShowsMatchingNamesWithTheirPlaces)
{
    Preload(3); // r0, r1, r2
    Start();
    httplib::Client client = server->Client();
    // Longer than the preloaded rides, so it takes place 1 and moves r0, r1 and r2 to 2, 3 and 4.
    ASSERT_EQ(Register(client, 60'000, TokenOf(1), "ミロン").status, 200);
    // 100 ms is refused and leaves no row; the next line registers the same player with 1,000 ms,
    // at place 5.
    ASSERT_EQ(Register(client, 100, TokenOf(2), "<b>&Bold").status, 400) << "too short a ride";
    ASSERT_EQ(Register(client, 1'000, TokenOf(2), "<b>&Bold").status, 200);
    // Places are those of the whole ranking, not of the matches: "R" finds r0 at place 2.
    // %E3%83%9F is the UTF-8 form of ミ, and %25 is a plain '%', which must match only itself and
    // not every name.
    const ViewCase cases[] = {
        {"a prefix in another case", "R", {"2|r0| 50.000 秒ミロン", "3|r1| 49.999 秒ミロン", "4|r2| 49.998 秒ミロン"}, "value=\"R\""},
        {"a whole script character", "%E3%83%9F", {"1|ミロン| 60.000 秒ミロン"}, "「ミ」"},
        {"markup in the search", "%3Cb%3E", {"5|&lt;b&gt;&amp;Bold|  1.000 秒ミロン"}, "「&lt;b&gt;」"},
        {"no match", "zzz", {}, "沒有以此開頭的名字"},
        {"a wildcard of SQL", "%25", {}, "沒有以此開頭的名字"},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = Get(client, kPath + "?q=" + c.query);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(PageRows(answer.body), c.rows);
        EXPECT_NE(answer.body.find(c.shows), std::string::npos);
        // Covers both the matching name and the search text the page repeats.
        EXPECT_EQ(answer.body.find("<b>"), std::string::npos) << "shown unescaped";
    }
    // Three names match, so one row a page needs a next link, and it must keep the search. Its '&'
    // is written as &amp; inside the attribute.
    const std::string next = Get(client, kPath + "?q=r&limit=1").body;
    EXPECT_NE(next.find("href=\"/cgi-bin/ranking/rdiv.cgi?q=r&amp;offset=1&amp;limit=1\""), std::string::npos);
    EXPECT_NE(Get(client, std::string(kApiPath) + "?q=%E3%83%9F").body.find("\"search\":\"ミ\""),
              std::string::npos);
}

// Players are addressed by public id alone. The token identifies the player when registering, so
// it must not appear in anything the server shows.
TEST_P(RankingHttp, PlayerPageByPublicIdAndTheTokenShownNowhere)
{
    // All 150 are longer than 45,000 ms (the last is 49,851), so Tex is 151st of 151 and on page
    // 2.
    Preload(150);
    Start();
    httplib::Client client = server->Client();
    const Answer registered = Register(client, 45'000, TokenOf(3), "Tex");
    ASSERT_EQ(registered.status, 200);
    const std::string id = PublicIdOf(TokenOf(3));
    const Answer player = Get(client, kPath + "?player=" + id);
    ASSERT_EQ(player.status, 200);
    EXPECT_NE(player.body.find("<h2 id=\"player\"><bdi>Tex</bdi></h2>"), std::string::npos);
    EXPECT_NE(player.body.find("<strong id=\"place\">151</strong> / 151"), std::string::npos)
        << player.body;
    EXPECT_NE(player.body.find("href=\"/cgi-bin/ranking/rdiv.cgi?page=2#p" + id + "\""), std::string::npos);
    EXPECT_EQ(Get(client, kPath + "?player=0123456789abcdef").status, 404);
    // The token of a player who does exist, so the 404 shows that it is not accepted in place of
    // the id.
    EXPECT_EQ(Get(client, kPath + "?player=" + TokenText(TokenOf(3))).status, 404) << "a token is no id";
    const Answer json = Get(client, std::string(kApiPath) + "?player=" + id);
    EXPECT_EQ(json.status, 200);
    EXPECT_NE(json.body.find("\"ride\":{\"place\":"), std::string::npos) << json.body;
    EXPECT_EQ(Get(client, std::string(kApiPath) + "?player=nobody").status, 404);

    const std::string token = TokenText(TokenOf(3));
    // Pages and API answers that include this player, the page of a sent ride, whose form repeats
    // the message, and the page after registering. That last target loses its anchor, as in
    // Follow.
    for (const std::string& target :
         {kPath, kPath + "?page=2", kPath + "?q=Tex", kPath + "?player=" + id, std::string(kApiPath),
          std::string(kApiPath) + "?page=2", std::string(kApiPath) + "?player=" + id,
          kPath + "?Z" + MessageFor(46'000, TokenOf(3)), registered.redirectedTo.substr(0, registered.redirectedTo.find('#'))}) {
        SCOPED_TRACE(target);
        const Answer answer = Get(client, target);
        // Without this an error page, which lacks the token as well, would pass.
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body.find(token), std::string::npos);
    }
}

TEST_P(RankingHttp, JsonApiHasTheSameRows)
{
    Start();
    httplib::Client client = server->Client();
    // The quote in the name must come out escaped in the JSON.
    ASSERT_EQ(Register(client, 30'000, TokenOf(1), "An\"nie").status, 200);
    ASSERT_EQ(Register(client, 12'345, TokenOf(2), "ミロン").status, 200);
    // Asked for directly, because Answer does not keep the content type.
    const httplib::Result result = client.Get(kApiPath);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=utf-8");
    const std::string registered = std::to_string(clock.nowMs);
    // The whole body is compared, so the order of the fields, the default limit of 100 and the
    // final newline are fixed too. A new field in the API has to be added here.
    EXPECT_EQ(result->body,
              "{\"unit\":\"秒ミロン\",\"count\":2,\"period\":\"all\",\"offset\":0,\"limit\":100,"
              "\"rides\":["
              "{\"place\":1,\"player\":\"" + PublicIdOf(TokenOf(1)) + "\",\"name\":\"An\\\"nie\","
              "\"timeMs\":30000,\"timeText\":\" 30.000\",\"registeredMs\":" + registered +
              ",\"verified\":false},"
              "{\"place\":2,\"player\":\"" + PublicIdOf(TokenOf(2)) + "\",\"name\":\"ミロン\","
              "\"timeMs\":12345,\"timeText\":\" 12.345\",\"registeredMs\":" + registered +
              ",\"verified\":false}]}\n");
}

// A ride that does not beat the player's best overall is still kept for the shorter periods, so
// the order can differ from one period to the next.
TEST_P(RankingHttp, PeriodsShowEachPlayersBestWithinThem)
{
    Start();
    httplib::Client client = server->Client();
    const int64_t today = clock.nowMs;
    // The clock is set back for one registration. Eight days are out of the week whether it is
    // counted as seven days back or from the week's first day.
    clock.nowMs = today - 8 * 86'400'000; // more than a week ago
    ASSERT_EQ(Register(client, 40'000, TokenOf(1), "old").status, 200);
    clock.nowMs = today;
    ASSERT_EQ(Register(client, 20'000, TokenOf(1), "old").status, 200) << "kept, yet today's best";
    ASSERT_EQ(Register(client, 30'000, TokenOf(2), "new").status, 200);
    // All time, "old" leads with 40,000 ms. Within today and this week only its 20,000 ms counts,
    // so "new" with 30,000 ms is ahead. Two rows fit on one page, so page 2 of today is empty.
    const ViewCase cases[] = {
        {"all time", "", {"1|old| 40.000 秒ミロン", "2|new| 30.000 秒ミロン"}, "aria-current=\"page\">全部"},
        {"today", "?period=today", {"1|new| 30.000 秒ミロン", "2|old| 20.000 秒ミロン"}, "aria-current=\"page\">今天"},
        {"this week", "?period=week", {"1|new| 30.000 秒ミロン", "2|old| 20.000 秒ミロン"}, "aria-current=\"page\">本週"},
        {"a page of today", "?period=today&page=2", {}, "這一頁沒有記錄"},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = Get(client, kPath + c.query);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(PageRows(answer.body), c.rows);
        EXPECT_NE(answer.body.find(c.shows), std::string::npos);
    }
    EXPECT_EQ(Get(client, kPath + "?period=year").status, 400);
    const std::string json = Get(client, std::string(kApiPath) + "?period=today").body;
    EXPECT_NE(json.find("\"count\":2,\"period\":\"today\""), std::string::npos) << json;
    const std::string player = Get(client, std::string(kApiPath) + "?player=" + PublicIdOf(TokenOf(1))).body;
    // The player's own page gives a place for each period: second today, though first overall.
    EXPECT_NE(player.find("\"periods\":{\"today\":{\"place\":2,"), std::string::npos) << player;
    EXPECT_NE(Get(client, kPath + "?player=" + PublicIdOf(TokenOf(1))).body.find(
                  "<dd class=\"period-today\"> 20.000 <span lang=\"ja\">秒ミロン</span> · 名次"),
              std::string::npos);
}

TEST_P(RankingHttp, PlayerRateLimitAnswers429UntilTimePasses)
{
    RankingLimits limits = OpenLimits();
    // The first number is a rate per minute, the second how many may come at once: 6 a minute is
    // one every 10 s, the value Retry-After gives below.
    limits.perToken = {6, 2}; // two at once, then one every 10 s
    Start(limits);
    httplib::Client client = server->Client();
    EXPECT_EQ(Register(client, 10'000, TokenOf(1), "a").status, 200);
    EXPECT_EQ(Register(client, 11'000, TokenOf(1), "a").status, 200);
    // The clock has not moved, so nothing has been earned back. Each ride is longer than the one
    // before, so this one would have been saved had it been let through.
    const Answer refused = Register(client, 12'000, TokenOf(1), "a");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.retryAfter, "10");
    EXPECT_NE(refused.body.find("請求過於頻繁"), std::string::npos);
    EXPECT_EQ(Register(client, 12'000, TokenOf(2), "b").status, 200) << "another player is not held up";
    // The refused ride left the row at 11,000 ms.
    EXPECT_EQ(fresh->store->Find(TokenText(TokenOf(1))).value().ride.timeMs, 11'000u);

    // Exactly the time announced by Retry-After must be enough.
    clock.nowMs += 10'000;
    EXPECT_EQ(Register(client, 12'000, TokenOf(1), "a").status, 200);
    EXPECT_EQ(fresh->store->Find(TokenText(TokenOf(1))).value().ride.timeMs, 12'000u);
}

// A limit per token alone could be passed by making up a new token for each ride, so new tokens
// are also counted by address.
TEST_P(RankingHttp, MintingTokensFromOneAddressDoesNotPassTheLimits)
{
    RankingLimits limits = OpenLimits();
    // Three at once for a token. No token here is sent more than twice, so a 429 comes from the
    // address's allowance.
    limits.perToken = {6, 3};
    // The rate is per minute, so two an hour is written 2.0 / 60.
    limits.perAddressNewTokens = {2.0 / 60, 2}; // two new players at once, then two an hour
    limits.trustedProxy = "127.0.0.1";           // so that the test can speak for two addresses
    Start(limits);
    httplib::Client client = server->Client();
    // The tick sets both token and ride: the same tick is the same player sending the same ride
    // again. The status is that of the post, 303 when accepted.
    auto registerFrom = [&](const char* address, uint32_t tick) {
        httplib::Params form{{"Z", MessageFor(10'000 + tick, TokenOf(tick))}, {"name", "m"}};
        return client.Post(kPath, {{"X-Forwarded-For", address}}, form)->status;
    };
    EXPECT_EQ(registerFrom("203.0.113.5", 1), 303);
    EXPECT_EQ(registerFrom("203.0.113.5", 2), 303);
    EXPECT_EQ(registerFrom("203.0.113.5", 3), 429) << "a third new token from that address";
    // This address has used up its new players, but token 1 has a row and needs none of that
    // allowance. The ride itself changes nothing and still gets the 303.
    EXPECT_EQ(registerFrom("203.0.113.5", 1), 303) << "a player already in the ranking goes on";
    EXPECT_EQ(registerFrom("198.51.100.7", 3), 303) << "another address brings its own";
    // Ticks 1, 2 and 3; the last was refused from the first address and stored from the second.
    EXPECT_EQ(Rows(), 3);
    // At one new player every 30 minutes, 31 minutes earn back one.
    clock.nowMs += 31 * 60'000; // one more new player each half hour
    EXPECT_EQ(registerFrom("203.0.113.5", 4), 303);
}

TEST_P(RankingHttp, AddressRateLimitCoversEveryRequest)
{
    RankingLimits limits = OpenLimits();
    // One a second, three at once, shared by the page, the API and the posts.
    limits.perAddress = {60, 3};
    Start(limits);
    httplib::Client client = server->Client();
    EXPECT_EQ(Get(client, kPath).status, 200);
    EXPECT_EQ(Get(client, kApiPath).status, 200);
    // The third and last request allowed. Register would follow the redirect and need a fourth.
    EXPECT_EQ(Post(client, {{"Z", MessageFor(10'000, TokenOf(1))}, {"name", "a"}}).status, 303);
    const Answer refused = Post(client, {{"Z", MessageFor(11'000, TokenOf(2))}, {"name", "b"}});
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.retryAfter, "1");
    EXPECT_EQ(Rows(), 1);
    clock.nowMs += 1000;
    EXPECT_EQ(Get(client, kPath).status, 200);
}

TEST_P(RankingHttp, BehindATrustedProxyEachClientHasItsOwnLimit)
{
    RankingLimits limits = OpenLimits();
    // One request for each address while the clock stands still, so a second 200 can only come
    // from a separate allowance.
    limits.perAddress = {60, 1};
    limits.trustedProxy = "127.0.0.1"; // the test client stands in for the proxy
    Start(limits);
    httplib::Client client = server->Client();
    auto from = [&](const char* forwarded) {
        return client.Get(kPath, {{"X-Forwarded-For", forwarded}})->status;
    };
    EXPECT_EQ(from("203.0.113.5"), 200);
    EXPECT_EQ(from("198.51.100.7"), 200) << "another client behind the same proxy";
    EXPECT_EQ(from("203.0.113.5"), 429);
    EXPECT_EQ(from("1.2.3.4, 203.0.113.5"), 429) << "what the client wrote in front does not count";
}

// The forwarded address counts only when the peer is in a trusted range. Anyone else could write
// the header, and then the address of the connection is used.
TEST(ClientAddress, IsThePeerUnlessItIsATrustedProxy)
{
    struct Case {
        const char* name;
        const char* peer;
        const char* forwarded;
        const char* trusted;
        const char* expected;
    } cases[] = {
        {"no proxy trusted", "10.0.0.1", "203.0.113.5", "", "10.0.0.1"},
        {"another peer", "10.0.0.9", "203.0.113.5", "10.0.0.1", "10.0.0.9"},
        {"the proxy", "10.0.0.1", "203.0.113.5", "10.0.0.1", "203.0.113.5"},
        {"the proxy's last entry", "10.0.0.1", "6.6.6.6,  203.0.113.5 ", "10.0.0.1", "203.0.113.5"},
        {"the proxy without the header", "10.0.0.1", "", "10.0.0.1", "10.0.0.1"},
        {"a proxy in a range", "10.1.2.3", "203.0.113.5", "10.0.0.0/8", "203.0.113.5"},
        {"a peer outside the range", "11.0.0.1", "203.0.113.5", "10.0.0.0/8", "11.0.0.1"},
        {"an odd prefix", "192.168.1.200", "203.0.113.5", "192.168.1.128/25", "203.0.113.5"},
        {"just below it", "192.168.1.127", "203.0.113.5", "192.168.1.128/25", "192.168.1.127"},
        {"an IPv4-mapped peer", "::ffff:127.0.0.1", "203.0.113.5", "127.0.0.1", "203.0.113.5"},
        {"one of a list", "fd00::5", "203.0.113.5", "10.0.0.1, fd00::/8", "203.0.113.5"},
        {"an IPv6 peer, an IPv4 range", "fe80::1", "203.0.113.5", "0.0.0.0/0", "fe80::1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.clientAddress = c.peer;
        request.forwardedFor = c.forwarded;
        std::vector<AddressRange> trusted;
        // Parsing reports false for an empty text, which leaves no range trusted, and true for the
        // lists here.
        EXPECT_EQ(ParseAddressRanges(c.trusted, &trusted), *c.trusted != '\0');
        EXPECT_EQ(ClientOf(request, trusted), c.expected);
    }
}

TEST_P(RankingHttp, OversizedRequestIsRefused)
{
    Start();
    httplib::Client client = server->Client();
    const std::string name(20'000, 'x');
    const Answer answer = Register(client, 10'000, TokenOf(1), name);
    // 413 and not the 400 of a name that is too long: the size of the request is checked before
    // its contents.
    EXPECT_EQ(answer.status, 413);
    EXPECT_EQ(Rows(), 0);
}

TEST_P(RankingHttp, BarredPlayerCannotRegister)
{
    Start();
    httplib::Client client = server->Client();
    ASSERT_EQ(Register(client, 10'000, TokenOf(1), "cheat").status, 200);
    // Barring also takes the player's row away, which is why no row is left at the end.
    ASSERT_EQ(fresh->store->Bar(TokenText(TokenOf(1)), clock.nowMs), StoreResult::Saved);
    // The link is refused as well, so a barred player is not offered a form that could not
    // succeed.
    EXPECT_EQ(Get(client, kPath + "?Z" + MessageFor(20'000, TokenOf(1))).status, 403);
    const Answer answer = Register(client, 20'000, TokenOf(1), "cheat");
    EXPECT_EQ(answer.status, 403);
    EXPECT_NE(answer.body.find("此玩家不能登錄成績"), std::string::npos);
    EXPECT_EQ(Rows(), 0);
}

TEST_P(RankingHttp, RankingPageIsServedFreshAfterAChangeAndShortlyAfterAnotherProcesssChange)
{
    RankingLimits limits = OpenLimits();
    // A ranking page may be served again for less than 500 ms after it was made.
    limits.pageCacheMs = 500;
    Start(limits);
    httplib::Client client = server->Client();
    ASSERT_EQ(Register(client, 10'000, TokenOf(1), "here").status, 200);
    // Puts the page with one row into the cache.
    EXPECT_EQ(PageRows(Get(client, kPath).body).size(), 1u);

    // A row written past this server (another process on the same database).
    const Ride elsewhere{TokenText(TokenOf(2)), "there", 20'000, TimeText(20'000), clock.nowMs};
    // Saved directly, so the server gets no sign that its cached page is out of date.
    ASSERT_EQ(fresh->store->SaveIfBest(elsewhere), StoreResult::Saved);
    clock.nowMs += 499;
    EXPECT_EQ(PageRows(Get(client, kPath).body).size(), 1u) << "served from the cache";
    // At exactly 500 ms the page has expired and is made again.
    clock.nowMs += 1;
    EXPECT_EQ(PageRows(Get(client, kPath).body),
              (std::vector<std::string>{"1|there| 20.000 秒ミロン", "2|here| 10.000 秒ミロン"}));
    EXPECT_NE(Get(client, kApiPath).body.find("\"there\""), std::string::npos);

    // A registration through this server shows at once.
    ASSERT_EQ(Register(client, 30'000, TokenOf(3), "now").status, 200);
    // The clock has not moved since the page was cached, so only the registration itself can have
    // made it fresh.
    EXPECT_EQ(PageRows(Get(client, kPath).body).size(), 3u);
    // The API's answer was asked for just before the registration too, and must not be served from
    // before it.
    EXPECT_NE(Get(client, kApiPath).body.find("\"now\""), std::string::npos);
}

// The requests below are counted by hand: on the ranking's path two 200, two 303 and three 400,
// seven in all. A request added here changes the numbers expected below.
TEST_P(RankingHttp, MetricsCountKnownTrafficExactly)
{
    Start();
    httplib::Client client = server->Client();
    std::string tampered = MessageFor(12'345, TokenOf(3));
    tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
    EXPECT_EQ(Get(client, kPath).status, 200);
    // The query is not part of the route, so this adds to the same counter as the line before.
    EXPECT_EQ(Get(client, kPath + "?page=1").status, 200);
    EXPECT_EQ(Get(client, "/made/up").status, 404);
    // Post, because following the redirect would add a 200 to the count.
    EXPECT_EQ(Post(client, {{"Z", MessageFor(10'000, TokenOf(1))}, {"name", "a"}}).status, 303);
    // Shorter than the 10,000 ms before it, so it counts as kept and not as saved, though the
    // answer is 303 again.
    EXPECT_EQ(Post(client, {{"Z", MessageFor(9'000, TokenOf(1))}, {"name", "a"}}).status, 303);
    EXPECT_EQ(Post(client, {{"Z", tampered}, {"name", "a"}}).status, 400);
    EXPECT_EQ(Post(client, {{"Z", MessageFor(9'000, TokenOf(2))}, {"name", std::string(17, 'x')}}).status, 400);
    EXPECT_EQ(Get(client, kPath + "?Zxyz").status, 400);

    const httplib::Result result = client.Get(kMetricsPath);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
    const std::string& text = result->body;
    const std::string page = "route=\"/cgi-bin/ranking/rdiv.cgi\"";
    // The braces need one element type for the loop, so the lines that are plain literals are
    // wrapped in std::string.
    for (const std::string& line : {
             "mg_ranking_requests_total{" + page + ",status=\"200\"} 2",
             "mg_ranking_requests_total{" + page + ",status=\"303\"} 2",
             "mg_ranking_requests_total{" + page + ",status=\"400\"} 3",
             std::string("mg_ranking_requests_total{route=\"other\",status=\"404\"} 1"),
             "mg_ranking_request_duration_seconds_count{" + page + "} 7",
             std::string("mg_ranking_registrations_total{result=\"saved\"} 1"),
             std::string("mg_ranking_registrations_total{result=\"kept\"} 1"),
             std::string("mg_ranking_refused_rides_total{reason=\"tampered\"} 1"),
             std::string("mg_ranking_refused_rides_total{reason=\"name_too_long\"} 1"),
             std::string("mg_ranking_refused_rides_total{reason=\"malformed\"} 1"),
             std::string("mg_ranking_store_errors_total 0"),
         }) {
        // With the line breaks around it the whole line must match: a count of 2 is not found in
        // 20.
        EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line << "\n" << text;
    }
    // Were paths used as labels, each made-up one would add another series to the metrics.
    EXPECT_EQ(text.find("made/up"), std::string::npos) << "a made-up path is no label";
}

// An unknown path is 404; a known path with a method it does not serve is 405, as the API is when
// posted to.
TEST_P(RankingHttp, OtherPathsAndMethods)
{
    Start();
    httplib::Client client = server->Client();
    EXPECT_EQ(Get(client, "/nothing/here").status, 404);
    EXPECT_EQ(client.Delete(kPath)->status, 405);
    EXPECT_EQ(client.Post(kApiPath, "", "text/plain")->status, 405);
    const Answer health = Get(client, kHealthPath);
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok\n");
}

// Runs every RankingHttp case once for each database. The names become part of the test names, so
// they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Databases, RankingHttp,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return StoreKindName(info.param); });

// A full disk: no file may grow. The store still answers reads, so only a write shows it.
TEST(HealthCheck, AnswersServiceUnavailableWhenTheDatabaseCannotWrite)
{
    // mkdtemp writes the folder's name over the X's, so this must be an array and not a pointer to
    // a literal.
    char pattern[] = "/tmp/mg-health-test.XXXXXX";
    const std::string dir = mkdtemp(pattern);
    std::string error;
    std::unique_ptr<RideStore> store = OpenSqliteStore(dir + "/ranking.sqlite3", 2, &error);
    ASSERT_NE(store, nullptr) << error;
    ManualClock clock;
    LoopbackServer server(*store, clock.Get(), OpenLimits());
    httplib::Client client = server.Client();
    // Healthy before the limit, so the 503 below comes from the limit and not from the setup.
    EXPECT_EQ(Get(client, kHealthPath).status, 200);

    // The log emptied first, so that the next commit must grow a file, as on a full disk.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/ranking.sqlite3").c_str(), &other), SQLITE_OK);
    // TRUNCATE copies the log into the database and cuts it to zero length. A log that kept its
    // size could take the next commit without growing.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
    rlimit full = before;
    // Only the soft limit is lowered. The hard one stays, so the process may raise it again
    // without privileges. The limit covers the whole process, the server's threads included.
    full.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &full);
    // Both answers are collected first and checked after the limit is lifted, because the test's
    // own output could not grow a file either.
    const Answer sick = Get(client, kHealthPath);
    const Answer page = Get(client, kPath);
    setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(sick.status, 503);
    EXPECT_EQ(sick.body, "database unavailable\n");
    EXPECT_EQ(page.status, 200) << "reads still work; only the write check sees it";
    // The same server and store recover without being opened again.
    EXPECT_EQ(Get(client, kHealthPath).status, 200) << "and it is well again with room";
    std::filesystem::remove_all(dir);
}

} // namespace
