// The request a later copy sends the running one, and the answer: what is written is read
// back whole however it arrives, and every request that is not one is refused with a reason.
#include "platform/instance_message.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::decodeInstanceAnswer;
using platform::decodeInstanceRequest;
using platform::encodeInstanceAnswer;
using platform::encodeInstanceRequest;
using platform::InstanceAnswer;
using platform::InstanceAnswerKind;
using platform::InstanceRead;
using platform::InstanceRequest;

// Checks the byte format of requests and answers without a process or socket, by encoding and
// decoding values and by decoding hand-built bytes. A request decodes to one of three states:
// incomplete, which tells the reader to collect more; complete; or refused with a reason. The
// cases sit on the borders between these states. An answer is a single line of text, and decoding
// gives an empty optional for a line that is not one.
TEST(InstanceMessage, ARequestIsReadBackWholeFromAnyNumberOfPieces)
{
    // The shortest requests are a bare header; the last one, a slash and the limit less one, fills
    // the argument limit exactly.
    const InstanceRequest requests[] = {
        {true, ""},
        {false, ""},
        {true, "/home/ann/ミロン 61 s.replay"},
        {true, "https://ranking.example/api/replay?player=00ff"},
        {true, "/" + std::string(platform::kMaxInstanceArgumentBytes - 1, 'a')},
    };
    for (const InstanceRequest& request : requests) {
        SCOPED_TRACE(request.replay.substr(0, 40));
        const std::optional<std::string> bytes = encodeInstanceRequest(request);
        ASSERT_TRUE(bytes);
        // The argument follows the fixed-size header byte for byte, with no terminator, so the
        // header's length field alone tells where the request ends.
        EXPECT_EQ(bytes->size(), platform::kInstanceHeaderBytes + request.replay.size());
        // Every beginning of it asks for more, none is taken for a request or refused.
        for (size_t cut = 0; cut < bytes->size(); ++cut)
            ASSERT_EQ(decodeInstanceRequest(std::string_view(*bytes).substr(0, cut)).state,
                      InstanceRead::Incomplete)
                << cut << " bytes";
        const platform::InstanceRequestRead read = decodeInstanceRequest(*bytes);
        ASSERT_EQ(read.state, InstanceRead::Complete) << read.reason;
        EXPECT_EQ(read.request, request);
    }
}

// The decoder takes two forms. A bare line is complete at its newline, its beginning is incomplete
// like that of the other form, and a byte after the newline gets it refused.
TEST(InstanceMessage, TheBareLinesOfEarlierBuildsAreStillRequests)
{
    EXPECT_EQ(decodeInstanceRequest("forward\n").request, (InstanceRequest{true, ""}));
    EXPECT_EQ(decodeInstanceRequest("\n").request, (InstanceRequest{false, ""}));
    EXPECT_EQ(decodeInstanceRequest("forw").state, InstanceRead::Incomplete);
    EXPECT_EQ(decodeInstanceRequest("forward\nx").state, InstanceRead::Refused);
}

TEST(InstanceMessage, WhatIsNoRequestIsRefusedWithTheReason)
{
    // 10 bytes: the 8 of the header and the 2 of the name.
    const std::string good = *encodeInstanceRequest({true, "/a"});
    // Several inputs stop right at the offending byte: the version is refused at 5 bytes, the
    // flags at 6 and the length at 8, without waiting for the rest. The length has its low byte
    // first, so \x01\x10 is 0x1001, or 4097, one over the limit.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"another program's", "GET / HTTP/1.1\r\n", "not a request of this game"},
        {"one wrong byte of the mark", "MGIX", "not a request of this game"},
        {"a newer version", std::string("MGIR\x02", 5), "request version 2 is not known"},
        {"version 0", std::string("MGIR\0", 5), "request version 0 is not known"},
        {"flags of no meaning", std::string("MGIR\x01\x02", 6), "unknown flags"},
        {"a length over the limit, from the header alone", std::string("MGIR\x01\x01\x01\x10", 8),
         "4097 bytes, more than 4096"},
        {"the largest length", std::string("MGIR\x01\x01\xff\xff", 8), "65535 bytes"},
        {"bytes after the request", good + "x", "bytes after the request"},
        {"two requests in one", good + good, "bytes after the request"},
        {"a NUL in the argument", std::string("MGIR\x01\x01\x03\0a\0b", 11), "a NUL in the argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::InstanceRequestRead read = decodeInstanceRequest(c.bytes);
        EXPECT_EQ(read.state, InstanceRead::Refused);
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << read.reason;
    }
}

TEST(InstanceMessage, ANameThatCannotBeSentIsNotEncoded)
{
    // One byte more than the longest request encoded above.
    EXPECT_FALSE(encodeInstanceRequest({true, std::string(platform::kMaxInstanceArgumentBytes + 1, 'a')}));
    // The explicit size of 4 keeps the NUL in the string; without it the name would be "/a", which
    // can be sent.
    EXPECT_FALSE(encodeInstanceRequest({true, std::string("/a\0b", 4)}));
}

TEST(InstanceMessage, AnAnswerIsOneLineReadBackAsItWasMeant)
{
    const InstanceAnswer answers[] = {
        {InstanceAnswerKind::Done, ""},
        {InstanceAnswerKind::Later, ""},
        {InstanceAnswerKind::Refused, "--replay x: not an absolute path"},
    };
    for (const InstanceAnswer& answer : answers) {
        const std::string line = encodeInstanceAnswer(answer);
        // The first newline is also the last byte, so the reader can take it as the end of the
        // answer.
        ASSERT_EQ(line.find('\n'), line.size() - 1) << line;
        EXPECT_EQ(decodeInstanceAnswer(line), answer) << line;
    }
    // A reason stays on its one line and within the answer's size, cut between characters:
    // 503 bytes fit after "refused ", the 503rd is the second of a three-byte character.
    std::string reason = "a\nb\x1b" + std::string(401, 'x');
    for (int i = 0; i < 100; ++i)
        reason += "ミ";
    // The reason is 4 + 401 + 300 = 705 bytes. Of the 503 that fit, 405 go to the start and 98
    // remain: 32 characters of three bytes take 96, and the 33rd would be split, so it is dropped.
    const std::string line = encodeInstanceAnswer({InstanceAnswerKind::Refused, reason});
    EXPECT_LE(line.size(), platform::kMaxInstanceAnswerBytes);
    // The newline and the escape byte each become "?", which keeps the reason on one line.
    EXPECT_EQ(line.substr(0, 12), "refused a?b?");
    const std::optional<InstanceAnswer> read = decodeInstanceAnswer(line);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->reason.size(), 405u + 32 * 3);
    EXPECT_TRUE(read->reason.ends_with("ミ"));
    // A reason read is as printable as one written.
    EXPECT_EQ(decodeInstanceAnswer("refused \x1b[2Jgone\r\n")->reason, "?[2Jgone?");
    // In turn: nothing, no closing newline, two lines, an unknown word, and the right word in the
    // wrong case.
    for (const char* other : {"", "ok", "ok\nok\n", "yes\n", "OK\n"})
        EXPECT_FALSE(decodeInstanceAnswer(other)) << other;
}

} // namespace
