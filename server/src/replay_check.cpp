/*
 * Judges a sent replay by a chain of tests that ends at the first failure, with the cheap
 * comparisons before the playback, and names the bytes that pass by a hash in hexadecimal.
 */
#include "replay_check.h"

#include "records/core/mg_info_record.h"
#include "replay/replay_player.h"
#include "replay/replay_press_rate.h"
#include "replay/replay_reader.h"

#include <algorithm>

namespace {

ReplayCheck Refused(ReplayError error, std::string detail = "")
{
    return ReplayCheck{error, std::move(detail), ""};
}

} // namespace

ReplayCheck CheckSentReplay(std::span<const uint8_t> bytes, const Ride& claimed,
                            const ReplayLimits& limits)
{
    if (bytes.empty())
        return Refused(ReplayError::Missing);
    if (bytes.size() > kMaxReplayBytes)
        return Refused(ReplayError::TooLarge);
    const ReplayRead read = ReadReplay(bytes, kProductCode);
    if (!read.ok)
        return Refused(ReplayError::Unreadable, read.reason);
    // Refers into read, so read has to live as long as replay is used.
    const Replay& replay = read.replay;
    // The replay keeps the token as the record does; the message's text spells those bytes.
    if (HexEncode(replay.token.data(), replay.token.size()) != claimed.token)
        return Refused(ReplayError::OtherToken);
    if (replay.finalMs != claimed.timeMs)
        return Refused(ReplayError::OtherTime, "the replay's ride took " +
                                                   std::to_string(replay.finalMs) + " ms");
    const char* why = nullptr;
    if (!RideStartIsLegal(replay.start, &why))
        return Refused(ReplayError::IllegalStart, why);
    if (const char* otherwise = CheckReplay(replay))
        return Refused(ReplayError::PlaysOtherwise, otherwise);
    const ReplayPressRate rate = MostPressesInASecond(replay);
    // Each button is judged alone: 12 right and 15 left presses count as 15, not 27. With a limit
    // of 20, 20 passes and 21 is refused.
    const uint32_t most = std::max(rate.right, rate.left);
    if (most > limits.maxPressesPerSecond)
        return Refused(ReplayError::TooFast, std::to_string(most) + " presses of one button within a second");
    return ReplayCheck{ReplayError::None, "", ReceiptOf(bytes)};
}

std::string ReceiptOf(std::span<const uint8_t> bytes)
{
    // 64-bit FNV-1a: a name for the bytes, not a protection (see the header).
    uint64_t hash = 14695981039346656037ull;
    // Receipts are recomputed from stored replays when a ride is sent again, so a change to this
    // hash would stop the earlier receipts from matching.
    for (uint8_t b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    uint8_t out[8];
    // Takes the highest byte first (shifts 56, 48, down to 0), so the text does not depend on the
    // machine's byte order.
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<uint8_t>(hash >> (56 - 8 * i));
    return HexEncode(out, sizeof out);
}

bool IsReceipt(const std::string& text)
{
    // Lower-case digits fail: receipts are compared as text, and "ab" would not match "AB".
    return text.size() == 16 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
           });
}
