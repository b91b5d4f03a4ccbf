/*
 * Turns a replay into the bytes of its file: identification, start state and result, inputs, then
 * a checksum. The inputs go into a buffer of their own first, because their byte count stands
 * before them. Only asserts check the replay, so the caller has to bring a valid one.
 */
#include "replay/replay_writer.h"

#include "replay/replay_bytes.h"

#include <cassert>
#include <zlib.h>

namespace {

// Events follow each other as the count of empty passes before them and their input in one
// variable-length number; a resume pass adds its pause's length.
void WriteInputs(ReplayByteWriter& w, const Replay& replay)
{
    uint32_t next = 0; // the first pass not yet written
    for (const ReplayEvent& e : replay.events) {
        assert(e.pass >= next && e.pass < replay.passCount && e.input.bits != 0 &&
               (e.input.bits & ~kRideInputMask) == 0 && "replay events out of order or empty");
        // The low three bits hold the input, the rest the gap: with next at 5, a left press (2) in
        // pass 7 gives 2 << 3 | 2 = 18.
        w.varint((e.pass - next) << 3 | e.input.bits);
        if (e.input.resumePass())
            w.varint(e.pauseMs);
        next = e.pass + 1;
    }
}

} // namespace

std::vector<uint8_t> WriteReplay(const Replay& replay)
{
    assert(!replay.gameVersion.empty() && replay.gameVersion.size() <= kReplayMaxTextBytes);
    assert(!replay.productCode.empty() && replay.productCode.size() <= kReplayMaxTextBytes);
    assert(replay.passCount <= kReplayMaxPasses);

    ReplayByteWriter w;
    w.bytes(kReplayMagic, sizeof kReplayMagic);
    w.u16(kReplayFormatVersion);
    w.text(replay.gameVersion);
    w.text(replay.productCode);
    w.bytes(replay.token.data(), replay.token.size());

    w.u8(replay.start.fastBull ? 1 : 0);
    w.u32(replay.start.randomState);
    w.u16(replay.start.buckCounter);
    w.u8(static_cast<uint8_t>(replay.start.bullPhase));
    w.u8(replay.bullFrame);
    w.u16(replay.bullAnimCounter);

    w.u32(replay.finalMs);
    w.u32(replay.passCount);
    w.u8(static_cast<uint8_t>(replay.fallSide));

    ReplayByteWriter inputs;
    WriteInputs(inputs, replay);
    w.u32(static_cast<uint32_t>(inputs.size()));
    w.bytes(inputs.out().data(), inputs.size());

    // Taken once everything else is written: the checksum covers every byte before it, but not
    // itself.
    const uLong crc = crc32(0L, w.out().data(), static_cast<uInt>(w.size()));
    w.u32(static_cast<uint32_t>(crc));
    return std::move(w.out());
}
