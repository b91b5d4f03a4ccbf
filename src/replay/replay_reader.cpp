#include "replay/replay_reader.h"

#include "replay/replay_bytes.h"

#include <cstring>
#include <zlib.h>

namespace {

constexpr size_t kChecksumBytes = 4;
constexpr uint8_t kKnownStartFlags = 0x01; // bit 0: the fast bull

ReplayRead Refuse(std::string reason)
{
    ReplayRead read;
    read.reason = std::move(reason);
    return read;
}

// A text from the file shown in a reason: anything but printable ASCII becomes '?'.
std::string Shown(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            c = '?';
    return out;
}

// The coded inputs: nullptr when they decode into events in pass order, each before
// passCount, filling exactly their bytes; otherwise why not.
const char* ReadInputs(std::span<const uint8_t> coded, Replay& replay)
{
    ReplayByteReader r(coded);
    uint64_t next = 0; // the first pass an event may name
    while (r.left() > 0) {
        uint32_t head = 0;
        if (!r.varint(head))
            return "the inputs end in the middle of an entry";
        ReplayEvent e;
        e.input.bits = static_cast<uint8_t>(head & kRideInputMask);
        if (e.input.bits == 0)
            return "an input entry holds no input";
        const uint64_t pass = next + (head >> 3);
        if (pass >= replay.passCount)
            return "an input lies past the pass that took the final time";
        e.pass = static_cast<uint32_t>(pass);
        if (e.input.resumePass() && !r.varint(e.pauseMs))
            return "the inputs end in the middle of an entry";
        replay.events.push_back(e);
        next = pass + 1;
    }
    return nullptr;
}

} // namespace

ReplayRead ReadReplay(std::span<const uint8_t> bytes, std::string_view productCode)
{
    ReplayByteReader r(bytes);
    Replay replay;

    char magic[sizeof kReplayMagic];
    uint16_t version = 0;
    if (!r.bytes(magic, sizeof magic))
        return Refuse("truncated in the header");
    if (std::memcmp(magic, kReplayMagic, sizeof magic) != 0)
        return Refuse("not a replay file (it does not begin with MRRP)");
    if (!r.u16(version))
        return Refuse("truncated in the header");
    if (version > kReplayFormatVersion)
        return Refuse("made by a newer version of the game (replay format " +
                      std::to_string(version) + "; this one reads format " +
                      std::to_string(kReplayFormatVersion) + ")");
    if (version != kReplayFormatVersion)
        return Refuse("unknown replay format version " + std::to_string(version));

    for (std::string* text : {&replay.gameVersion, &replay.productCode}) {
        uint8_t length = 0;
        if (!r.u8(length))
            return Refuse("truncated in the header");
        if (length == 0 || length > kReplayMaxTextBytes)
            return Refuse("a text in the header is empty or longer than 16 bytes");
        text->resize(length);
        if (!r.bytes(text->data(), length))
            return Refuse("truncated in the header");
    }
    if (!r.bytes(replay.token.data(), replay.token.size()))
        return Refuse("truncated in the header");
    if (replay.productCode != productCode)
        return Refuse("a replay of another game (product code '" + Shown(replay.productCode) +
                      "'; this game is '" + std::string(productCode) + "')");

    uint8_t flags = 0;
    uint8_t bullPhase = 0;
    r.u8(flags);
    r.u32(replay.start.randomState);
    r.u16(replay.start.buckCounter);
    r.u8(bullPhase);
    r.u8(replay.bullFrame);
    r.u16(replay.bullAnimCounter);
    if (r.failed())
        return Refuse("truncated in the start state");
    if ((flags & ~kKnownStartFlags) != 0)
        return Refuse("the start state has flags this game does not know");
    if (bullPhase > static_cast<uint8_t>(RideBullPhase::KickDown))
        return Refuse("the bull's phase at the start is not one of its five");
    replay.start.fastBull = (flags & 0x01) != 0;
    replay.start.bullPhase = static_cast<RideBullPhase>(bullPhase);

    uint8_t side = 0;
    r.u32(replay.finalMs);
    r.u32(replay.passCount);
    r.u8(side);
    if (r.failed())
        return Refuse("truncated in the result");
    if (side != static_cast<uint8_t>(RideFallSide::Right) &&
        side != static_cast<uint8_t>(RideFallSide::Left))
        return Refuse("the result's fall side is neither right nor left");
    replay.fallSide = static_cast<RideFallSide>(side);
    if (replay.passCount == 0 || replay.passCount > kReplayMaxPasses)
        return Refuse("the ride's pass count " + std::to_string(replay.passCount) +
                      " is out of range");

    uint32_t codedBytes = 0;
    if (!r.u32(codedBytes))
        return Refuse("truncated in the inputs");
    if (codedBytes > r.left())
        return Refuse("the inputs' length (" + std::to_string(codedBytes) +
                      " bytes) runs past the end of the file");
    const std::span<const uint8_t> coded = bytes.subspan(r.position(), codedBytes);
    r.skip(codedBytes);

    const size_t checked = r.position();
    uint32_t checksum = 0;
    if (!r.u32(checksum))
        return Refuse("truncated in the checksum");
    if (r.left() != 0)
        return Refuse(std::to_string(r.left()) + " bytes follow the checksum");
    const uLong crc = crc32(0L, bytes.data(), static_cast<uInt>(checked));
    if (static_cast<uint32_t>(crc) != checksum)
        return Refuse("the checksum does not match (the file is damaged)");

    if (const char* why = ReadInputs(coded, replay))
        return Refuse(why);

    ReplayRead read;
    read.ok = true;
    read.replay = std::move(replay);
    return read;
}
