// "寄出" with the best ride's replay: where the replay goes, the receipt in the browser's URL,
// and every way the exchange can end against a small server on loopback -- the browser is
// always opened, with the receipt only when the server gave one, and never before the call
// has returned.
#include "ui/dialogs/replay_upload.h"

#include "support/fake_ranking_server.h"

#include <QByteArray>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The upload address keeps scheme, host, port and query, replaces the last path segment with
// "replay" and drops the fragment. The receipt is instead appended to the score URL's own query,
// ahead of any "#". A URL that is not http or https yields an empty upload address.
TEST(ReplayUpload, TheReplayGoesBesideTheRankingPathWithTheSameQuery)
{
    struct Case {
        const char* name;
        const char* score;
        const char* upload;
        const char* withReceipt;
    } cases[] = {
        {"the ranking CGI", "http://h:8611/cgi-bin/ranking/rdiv.cgi?ZAB",
         "http://h:8611/cgi-bin/ranking/replay?ZAB",
         "http://h:8611/cgi-bin/ranking/rdiv.cgi?ZAB&receipt=0123456789ABCDEF"},
        {"a typed URL with a query and a fragment", "https://h/r/x.cgi?lang=en&ZAB#top",
         "https://h/r/replay?lang=en&ZAB", "https://h/r/x.cgi?lang=en&ZAB&receipt=0123456789ABCDEF#top"},
        {"not a web URL", "file:///tmp/x?ZAB", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mgReplayUploadUrl(c.score), c.upload);
        // A null withReceipt leaves mgAddReceipt out of the case; comparing a std::string with a
        // null char pointer would be undefined behaviour.
        if (c.withReceipt) {
            EXPECT_EQ(mgAddReceipt(c.score, "0123456789ABCDEF"), c.withReceipt);
        }
    }
}

// The accepted answer is handed back without its newline. The refused ones are an empty body,
// lower-case digits, 15 digits instead of 16, a page, and a valid line followed by more text.
TEST(ReplayUpload, OnlyOneLineOfSixteenHexadecimalDigitsIsAReceipt)
{
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    std::string receipt;
    EXPECT_TRUE(mgIsReceiptAnswer(bytes("0123456789ABCDEF\n"), &receipt));
    EXPECT_EQ(receipt, "0123456789ABCDEF");
    for (const char* other : {"", "0123456789abcdef\n", "0123456789ABCDE\n", "<html>ok</html>",
                              "0123456789ABCDEF\nmore"})
        EXPECT_FALSE(mgIsReceiptAnswer(bytes(other), &receipt)) << other;
}

TEST(ReplayUpload, TheBrowserOpensWithTheReceiptOrThePlainUrl)
{
    const std::string plain = "/cgi-bin/ranking/rdiv.cgi?ZAB12";
    struct Case {
        const char* name;
        std::optional<QByteArray> answer; // nullopt: the server never answers
        bool listening;
        std::string opened;     // the URL's path and query
        // A null pointer means the failure callback must stay silent, while "" means it must be
        // called with whatever text, since find("") matches at 0.
        const char* failedWith; // nullptr: no failure told
    } cases[] = {
        {"a receipt", test::HttpAnswer("200 OK", "0123456789ABCDEF\n"), true,
         plain + "&receipt=0123456789ABCDEF", nullptr},
        {"a server without the replay path",
         test::HttpAnswer("404 Not Found", "<html>no such page</html>"), true, plain,
         "<html>no such page</html>"},
        {"a refused replay",
         test::HttpAnswer("400 Bad Request", "the replay's time is not the score's\n"), true, plain,
         "the replay's time is not the score's"},
        {"an answer that is not a receipt", test::HttpAnswer("200 OK", "<html>welcome</html>"), true,
         plain, "not a receipt"},
        {"an answer far too long", test::HttpAnswer("200 OK", QByteArray(100'000, 'A')), true, plain,
         "longer than"},
        {"no answer in time", std::nullopt, true, plain, "in time"},
        {"offline: nobody listening", test::HttpAnswer("200 OK", ""), false, plain, ""},
    };
    // The zero and 0xff bytes show that the body travels as binary and is not cut at the first
    // NUL.
    const std::vector<uint8_t> replay = {'M', 'R', 'R', 'P', 0, 0xff, 1, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = std::make_unique<test::FakeRankingServer>(c.answer);
        // The URL is taken while the server still exists, because the offline case destroys it
        // next and then sends to the port it had.
        const std::string url = server->Url();
        if (!c.listening)
            server.reset(); // its port is closed now
        std::optional<std::string> opened;
        std::optional<std::string> failed;
        // Both callbacks write into locals of this iteration, so the loop may go on only after the
        // URL has arrived.
        mgSendScoreWithReplay(
            url, replay, [&](const std::string& why) { failed = why; },
            [&](const std::string& u) { opened = u; }, 500);
        EXPECT_FALSE(opened) << "opened before the call returned: the GUI would have waited";
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.has_value(); }, 5000));
        // Cutting at "/cgi-bin" removes scheme, host and port, so the table needs to list just
        // path and query.
        EXPECT_EQ(opened->substr(opened->find("/cgi-bin")), c.opened);
        if (c.failedWith) {
            // Nothing waits for the failure separately: it must have been told by the time the
            // browser URL is seen.
            ASSERT_TRUE(failed);
            EXPECT_NE(failed->find(c.failedWith), std::string::npos) << *failed;
        } else {
            EXPECT_FALSE(failed) << *failed;
        }
        if (server) {
            const QByteArray& request = server->request;
            EXPECT_TRUE(request.startsWith("POST /cgi-bin/ranking/replay?ZAB12 HTTP/1.1\r\n")) << request.left(80).toStdString();
            // The explicit length 8 is needed because the literal holds a NUL, at which a length
            // taken from the string would stop after "MRRP".
            EXPECT_TRUE(request.endsWith(QByteArray("MRRP\0\xff\1\2", 8)));
        }
    }
}

} // namespace
