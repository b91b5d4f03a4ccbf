// Verified rides over real HTTP on loopback, against each database: a ride made by the ride
// harness is sent with its replay, played back, registered with its receipt, marked and
// downloadable; forged rides are refused under --require-replay and listed unverified
// without it; every bad replay or receipt is a 4xx that stores nothing.
#include "ranking_page.h"
#include "replay/ride_bot.h"
#include "replay/replay_player.h"
#include "replay/replay_writer.h"
#include "replay_handlers.h"
#include "server_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace {

// A std::string, so that the tests can build addresses with +.
const std::string kPath = kRankingPath;

struct Answer {
    int status = 0;
    std::string body;
    std::string location;
};

Answer AnswerOf(const httplib::Result& result)
{
    // When no answer came at all the status is -1, which no server sends, and the body holds the
    // reason, so a failed check prints it.
    if (!result)
        return {-1, httplib::to_string(result.error()), ""};
    return {result->status, result->body, result->get_header_value("Location")};
}

std::string BytesOf(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A ride of the harness as the game keeps it for `token`.
Replay RideBy(const InstallToken& token, uint32_t rideMs = 12'000, uint32_t seed = 3)
{
    replaytest::BotPlan plan;
    plan.start = replaytest::BotStart(seed);
    plan.rideMs = rideMs;
    plan.minPressGap = 4;
    Replay replay = replaytest::BotRide(plan);
    // The harness ride gets the player's token, because the server compares the token in the
    // replay with the one in the message.
    const auto bytes = TokenToBytes(token);
    std::copy(bytes.begin(), bytes.end(), replay.token.begin());
    return replay;
}

// Runs the server over one fresh store for each test. Start may be called again within a test to
// change the limits; the rows stay, as the store belongs to the base class.
class VerifiedRides : public StoreTest {
protected:
    void Start(bool required, uint32_t pressLimit = 20, uint32_t maxRideMs = IntakeLimits{}.maxRideMs)
    {
        // Begins with the rate limits out of the way, so that a refusal in these tests comes from
        // the replay, the receipt or the message.
        RankingLimits limits = OpenLimits();
        limits.intake.maxRideMs = maxRideMs;
        limits.replay.required = required;
        limits.replay.maxPressesPerSecond = pressLimit;
        // Assigning over a running server stops it and joins its thread. The client is made
        // afterwards, because it needs the new server's port.
        server = std::make_unique<LoopbackServer>(*fresh->store, clock.Get(), limits);
        client = std::make_unique<httplib::Client>(server->Client());
    }

    // What the game does after a ride: its replay to the replay path, beside the message.
    Answer Upload(const std::string& message, const std::string& replay)
    {
        // The message follows the Z directly, without an equals sign, and the request body is the
        // bare replay.
        return AnswerOf(client->Post(std::string(kReplayPath) + "?Z" + message, replay,
                                     "application/octet-stream"));
    }

    // What the browser does: the sent ride's page, then the form posted with a name.
    Answer Register(const std::string& message, const std::string& receipt,
                    const std::string& name = "rider")
    {
        httplib::Params form = {{"Z", message}, {"name", name}};
        // Without a receipt the field is left out altogether, as for a ride whose replay was not
        // sent.
        if (!receipt.empty())
            form.emplace(kReceiptField, receipt);
        return AnswerOf(client->Post(kPath, form));
    }

    std::string Json() { return AnswerOf(client->Get(std::string(kApiPath))).body; }

    int64_t Rows() { return fresh->store->Count().value(); }

    // Declared before the server, which reads it through the captured pointer: members go in
    // reverse order, so the server stops first. The base class's store goes after both.
    ManualClock clock;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<httplib::Client> client;
};

// Follows one honest ride all the way: upload, receipt, the page with the form, registration,
// ranking, download, and the same registration once more.
TEST_P(VerifiedRides, ARecordedRideIsPlayedBackMarkedAndCanBeDownloaded)
{
    Start(/*required=*/true);
    const InstallToken token = TokenOf(7);
    const Replay ride = RideBy(token);
    const std::string replay = BytesOf(WriteReplay(ride));
    const std::string message = MessageFor(ride.finalMs, token);

    const Answer uploaded = Upload(message, replay);
    ASSERT_EQ(uploaded.status, 200) << uploaded.body;
    // The receipt is the first line of the answer's body.
    const std::string receipt = uploaded.body.substr(0, uploaded.body.find('\n'));
    EXPECT_TRUE(IsReceipt(receipt)) << receipt;
    // Sending the same replay twice gives the same answer, so a game that lost the first reply can
    // simply try again.
    EXPECT_EQ(Upload(message, replay).body, uploaded.body) << "sent again: the same receipt";

    // The page of a sent ride shows that it is verified and carries the receipt on in a form
    // field, so that the browser posts it back together with the name.
    const Answer page = AnswerOf(client->Get(kPath + "?Z" + message + "&" + kReceiptField + "=" + receipt));
    ASSERT_EQ(page.status, 200) << page.body;
    EXPECT_NE(page.body.find("<p id=\"trust\">已驗證"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("name=\"receipt\" value=\"" + receipt + "\""), std::string::npos);

    const Answer registered = Register(message, receipt);
    ASSERT_EQ(registered.status, 303) << registered.body;
    const Answer ranking = AnswerOf(client->Get(kPath));
    EXPECT_NE(ranking.body.find("</bdi></a><span class=\"verified\""), std::string::npos) << ranking.body;
    EXPECT_NE(Json().find("\"timeMs\":" + std::to_string(ride.finalMs) +
                          ",\"timeText\":\"" + TimeText(ride.finalMs) + "\""),
              std::string::npos);
    EXPECT_NE(Json().find(",\"verified\":true}"), std::string::npos) << Json();

    // Pages and downloads name the player by public id; the store is asked for it here by the
    // token, which only the test knows.
    const std::string id = fresh->store->Find(TokenText(token)).value().ride.publicId;
    const httplib::Result download = client->Get(std::string(kReplayApiPath) + "?player=" + id);
    ASSERT_TRUE(download);
    EXPECT_EQ(download->status, 200);
    EXPECT_EQ(download->get_header_value("Content-Type"), "application/octet-stream");
    // The download must be byte for byte what was uploaded, not a replay written anew.
    EXPECT_EQ(download->body, replay);
    const Answer player = AnswerOf(client->Get(kPath + "?player=" + id));
    EXPECT_NE(player.body.find("id=\"replay\" href=\"/api/replay?player=" + id + "\""), std::string::npos);

    // Sent again after the registration: the ride is the player's verified row, kept.
    const Answer again = Register(message, receipt);
    EXPECT_EQ(again.status, 303);
    // The second try is no better than the row already there, so the answer is the same redirect
    // with a notice, and the row keeps its mark and its replay.
    EXPECT_NE(again.location.find("notice=kept"), std::string::npos) << again.location;
    EXPECT_TRUE(fresh->store->Find(TokenText(token)).value().ride.verified);
    EXPECT_EQ(fresh->store->ReplayOf(id), replay);
    EXPECT_EQ(AnswerOf(client->Get(std::string(kReplayApiPath) + "?player=0000000000000000")).status, 404);
}

// The longest replay the server takes (an hour of answering every buck, for a server that
// takes rides that long) is played back and kept like any other; a longer one is refused as
// too large before it is read.
TEST_P(VerifiedRides, AReplayUpToItsLimitIsPlayedBackAndKeptAndALargerOneRefused)
{
    // Rides of up to three hours are allowed here, so the two-hour ride tried below can only be
    // refused for the size of its replay.
    Start(/*required=*/true, 20, /*maxRideMs=*/3 * 3600'000);
    const InstallToken token = TokenOf(8);
    // The longest ride of the harness whose replay fits: its replay grows with the ride.
    uint32_t fits = 30 * 60'000, over = 120 * 60'000;
    // The search needs an upper end that is really too large; the lower end is checked after it.
    ASSERT_GT(WriteReplay(RideBy(token, over)).size(), kMaxReplayBytes);
    // Halves the gap until it is at most 1'000 ms: from 90 minutes that takes 13 rounds and leaves
    // about 660 ms. The conditional picks which bound becomes the middle, so over stays too large
    // and fits moves only to lengths that fit.
    while (over - fits > 1000) {
        const uint32_t middle = fits + (over - fits) / 2;
        (WriteReplay(RideBy(token, middle)).size() <= kMaxReplayBytes ? fits : over) = middle;
    }
    // Makes the ride again from the same token, length and seed, and counts on the harness giving
    // the same replay as in the search.
    const Replay ride = RideBy(token, fits);
    const std::string replay = BytesOf(WriteReplay(ride));
    ASSERT_LE(replay.size(), kMaxReplayBytes);
    // Guards the test itself: if the search stopped well short of the limit, the upload below
    // would say little about it.
    ASSERT_GT(replay.size(), kMaxReplayBytes - 64) << "just under the limit";
    const std::string message = MessageFor(ride.finalMs, token);

    // This ride is at most a second longer than the one that fits, so the refusal tests the limit
    // closely from above. 413 means the size was the reason, not the contents.
    const Replay longer = RideBy(token, over);
    const Answer refused = Upload(MessageFor(longer.finalMs, token), BytesOf(WriteReplay(longer)));
    EXPECT_EQ(refused.status, 413) << refused.body;

    const Answer uploaded = Upload(message, replay);
    ASSERT_EQ(uploaded.status, 200) << uploaded.body;
    const std::string receipt = uploaded.body.substr(0, uploaded.body.find('\n'));
    ASSERT_EQ(Register(message, receipt).status, 303);
    const RankedRide row = fresh->store->Find(TokenText(token)).value();
    EXPECT_TRUE(row.ride.verified);
    EXPECT_EQ(row.ride.timeMs, ride.finalMs);
    EXPECT_EQ(fresh->store->ReplayOf(row.ride.publicId), replay);
    // One row: the accepted ride is there, and the refused one left nothing.
    EXPECT_EQ(Rows(), 1);
}

// What a forger sends instead of the ride's own replay.
struct Forgery {
    const char* name;
    // The replay sent ("" for none), given the true ride.
    std::function<std::string(const Replay&)> replay;
    int uploadStatus; // the replay path's answer (0: nothing sent)
};

// Each entry turns the true ride into what is sent in its place. The message always claims the
// true time, so the lie is in the replay alone.
const Forgery kForgeries[] = {
    {"no replay", [](const Replay&) { return std::string(); }, 0},
    {"the replay of another ride",
     [](const Replay& ride) {
         // Another token, another length and another seed: neither the player nor the time fits
         // the message it is sent with.
         Replay other = RideBy(TokenOf(7), 9'000, 11);
         // Guards the case: with equal times the replay would differ from the claim only by its
         // token.
         EXPECT_NE(other.finalMs, ride.finalMs);
         return BytesOf(WriteReplay(other));
     },
     400},
    {"one press moved",
     [](const Replay& ride) {
         // The first press that, a few passes later, makes another ride (a press moved
         // where the lean is the same leaves the ride as it was: that replay is the ride).
         for (size_t i = 0; i + 1 < ride.events.size(); ++i) {
             // A press moves only within the gap before the next one, so the events stay in order.
             // With presses at passes 100 and 104 it tries 101, 102 and 103.
             for (uint32_t later = 1; ride.events[i].pass + later < ride.events[i + 1].pass; ++later) {
                 Replay moved = ride;
                 moved.events[i].pass += later;
                 // CheckReplay gives a reason when a replay does not play to its stated result and
                 // nullptr when it does, so the first move that breaks the ride is used.
                 if (CheckReplay(moved) != nullptr)
                     return BytesOf(WriteReplay(moved));
             }
         }
         ADD_FAILURE() << "no press moves the ride";
         return std::string();
     },
     400},
    {"a chosen start: a bull that never bucks",
     [](const Replay& ride) {
         Replay chosen = ride;
         // The presses and the claimed time stay as they were; only the start differs, so the
         // server has to judge the start or the playback to refuse it.
         chosen.start.buckCounter = 60'000;
         return BytesOf(WriteReplay(chosen));
     },
     400},
};

TEST_P(VerifiedRides, ForgedRidesAreRefusedWhenRequiredAndListedUnverifiedOtherwise)
{
    // Both rounds use the same store. The strict one comes first and must add no rows; the second
    // then adds one for each forgery.
    for (const bool required : {true, false}) {
        Start(required);
        for (size_t i = 0; i < std::size(kForgeries); ++i) {
            const Forgery& f = kForgeries[i];
            SCOPED_TRACE(std::string(f.name) + (required ? ", required" : ", not required"));
            // Tokens from 100 in the first round and from 200 in the second keep the players
            // apart, so a row found later belongs to the case that made it.
            const InstallToken token = TokenOf(required ? 100 + i : 200 + i);
            const Replay ride = RideBy(token);
            // The forger claims the true ride's time for a token of his own.
            const std::string message = MessageFor(ride.finalMs, token);
            std::string receipt;
            if (f.uploadStatus != 0) {
                const Answer uploaded = Upload(message, f.replay(ride));
                EXPECT_EQ(uploaded.status, f.uploadStatus) << uploaded.body;
                // No upload in the table is expected to give 200, so the receipt stays empty. If a
                // forgery did get through, it would be registered with its receipt and the checks
                // below would show it.
                if (uploaded.status == 200)
                    receipt = uploaded.body.substr(0, 16);
            }
            // Counted afresh for each case, because in the second round the rows of earlier cases
            // are still there.
            const int64_t before = Rows();
            const Answer registered = Register(message, receipt);
            if (required) {
                EXPECT_EQ(registered.status, 403) << registered.body;
                EXPECT_EQ(Rows(), before);
            } else {
                EXPECT_EQ(registered.status, 303) << registered.body;
                EXPECT_EQ(Rows(), before + 1);
                // The time is listed, but without the mark: a refused replay does not stop the
                // registration when replays are optional.
                EXPECT_FALSE(fresh->store->Find(TokenText(token)).value().ride.verified);
            }
        }
        if (!required) {
            // By now the list holds only forged rides, so no entry may be marked verified, while
            // the page must label them as unverified.
            EXPECT_EQ(Json().find("\"verified\":true"), std::string::npos);
            EXPECT_NE(AnswerOf(client->Get(kPath)).body.find("<span class=\"unverified\""),
                      std::string::npos);
        }
    }
}

// A bad replay or receipt: its 4xx and the reason, and nothing kept.
struct BadInput {
    const char* name;
    // Makes the request body; it is given the true ride.
    std::function<std::string(const Replay&)> replay;
    std::string message; // "" for the ride's own
    int status;
    // Words the answer must hold, so that a case refused for some other reason does not pass.
    const char* reason;
};

TEST_P(VerifiedRides, EveryBadReplayIsAClearRefusalThatKeepsNothing)
{
    // The harness presses more than 4 times a second, so here even the good replay is refused. The
    // cases that expect another reason show that their check comes before the one on speed.
    Start(/*required=*/true, /*pressLimit=*/4);
    const InstallToken token = TokenOf(9);
    const Replay ride = RideBy(token);
    const std::string good = BytesOf(WriteReplay(ride));
    const std::string message = MessageFor(ride.finalMs, token);
    // Wraps a change to one field: the ride is copied, changed and written out again, so the file
    // itself is well formed and only that field is wrong.
    auto rewritten = [](std::function<void(Replay&)> change) {
        return [change](const Replay& ride) {
            Replay changed = ride;
            change(changed);
            return BytesOf(WriteReplay(changed));
        };
    };
    // Two cases move the time by 16 ms. In the first the replay and the message agree with each
    // other, so only playing it back finds the lie. In the second the replay is true and the
    // message alone is off.
    const BadInput cases[] = {
        {"too large", [](const Replay&) { return std::string(kMaxReplayBytes + 1, 'x'); }, "", 413, ""},
        {"empty", [](const Replay&) { return std::string(); }, "", 400, "no replay"},
        {"truncated", [&](const Replay&) { return good.substr(0, good.size() - 7); }, "", 400,
         "cannot be read"},
        {"another version",
         [&](const Replay&) {
             std::string bytes = good;
             bytes[4] = 2;
             return bytes;
         },
         "", 400, "newer version"},
        {"another product", rewritten([](Replay& r) { r.productCode = "MX200"; }), "", 400,
         "another game"},
        {"another token", rewritten([](Replay& r) { r.token[0] ^= 1; }), "", 400,
         "another player's"},
        {"a start the game cannot have",
         rewritten([](Replay& r) { r.start.bullPhase = static_cast<RideBullPhase>(9); }), "", 400,
         "start"},
        {"playing to another time", rewritten([](Replay& r) { r.finalMs += 16; }),
         MessageFor(ride.finalMs + 16, token), 400, "does not give its result"},
        {"another time than the message's", [&](const Replay&) { return good; },
         MessageFor(ride.finalMs + 16, token), 400, "time is not the score's"},
        {"faster than the limit", [&](const Replay&) { return good; }, "", 400,
         "faster than a person"},
        {"no message", [&](const Replay&) { return good; }, "-", 400, "no score message"},
        {"a tampered message", [&](const Replay&) { return good; },
         std::string(message).replace(10, 1, message[10] == 'A' ? "B" : "A"), 400, ""},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        // "-" sends the bare path with no message at all.
        const std::string target = c.message == "-" ? std::string(kReplayPath)
                                                    : std::string(kReplayPath) + "?Z" +
                                                          (c.message.empty() ? message : c.message);
        const Answer answer = AnswerOf(client->Post(target, c.replay(ride), "application/octet-stream"));
        EXPECT_EQ(answer.status, c.status) << answer.body;
        EXPECT_NE(answer.body.find(c.reason), std::string::npos) << answer.body;
        // Looks for the good replay among those waiting for registration. An empty receipt in the
        // result means there is none, so a refused upload was not kept for later either.
        EXPECT_EQ(fresh->store->FindPendingReplay(ReceiptOf(std::span(
                      reinterpret_cast<const uint8_t*>(good.data()), good.size())))
                      .value()
                      .receipt,
                  "");
    }
    EXPECT_EQ(Rows(), 0);
}

// One replay is uploaded and accepted, then its receipt is tried with messages that are not its
// own, and its message with receipts that are not.
TEST_P(VerifiedRides, AReceiptIsTakenOnlyWithItsOwnRide)
{
    Start(/*required=*/true);
    const InstallToken mine = TokenOf(21);
    const Replay ride = RideBy(mine);
    const std::string message = MessageFor(ride.finalMs, mine);
    const Answer uploaded = Upload(message, BytesOf(WriteReplay(ride)));
    ASSERT_EQ(uploaded.status, 200) << uploaded.body;
    const std::string receipt = uploaded.body.substr(0, 16);

    struct Case {
        const char* name;
        std::string message;
        std::string receipt;
    };
    // The first two cases have the right message and a wrong receipt. The last two have the right
    // receipt, once with another player's token and once with a time 16 ms shorter. So a receipt
    // is bound to both player and time.
    const Case cases[] = {
        {"a receipt never given", message, "0123456789ABCDEF"},
        {"not a receipt", message, "%3Cscript%3E"},
        {"another player's message", MessageFor(ride.finalMs, TokenOf(22)), receipt},
        {"another time", MessageFor(ride.finalMs - 16, mine), receipt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ways in are tried: the page that shows a sent ride, and the form that registers it.
        // The page must refuse too, or it would show a ride as verified that is not.
        for (const bool shown : {true, false}) {
            const Answer answer =
                shown ? AnswerOf(client->Get(kPath + "?Z" + c.message + "&receipt=" + c.receipt))
                      : Register(c.message, c.receipt);
            EXPECT_EQ(answer.status, 400) << answer.body;
        }
        EXPECT_EQ(Rows(), 0);
    }
    // After all these refusals the receipt still works with its own message, so wrong attempts do
    // not use it up.
    EXPECT_EQ(Register(message, receipt).status, 303);
    EXPECT_TRUE(fresh->store->Find(TokenText(mine)).value().ride.verified);
}

// Runs each test above once for each database. The memory store is left out, and the name function
// makes a case end in Sqlite or Postgres instead of a number.
INSTANTIATE_TEST_SUITE_P(Databases, VerifiedRides,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return StoreKindName(info.param); });

} // namespace
