// Replay files from anywhere (a download, the ranking server's upload): the reader refuses
// them with a reason or reads a replay that writes back to the same bytes, and playing and
// checking it ends without fault. The first input byte chooses whether the rest is read as
// it stands or with its checksum made right first, so that the fuzzer gets past the
// checksum into the fields and the inputs.
#include "replay/replay_player.h"
#include "replay/replay_reader.h"
#include "replay/replay_writer.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if ((data[0] & 1) != 0 && bytes.size() >= 4) {
        const uint32_t crc = static_cast<uint32_t>(crc32(0L, bytes.data(), uInt(bytes.size() - 4)));
        for (int i = 0; i < 4; ++i)
            bytes[bytes.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
    }
    const ReplayRead read = ReadReplay(bytes, "MX100");
    if (!read.ok) {
        if (read.reason.empty())
            std::abort(); // a refusal always says why
        return 0;
    }
    if (WriteReplay(read.replay) != bytes)
        std::abort(); // only the one written form of a replay is read
    ReplayOutcome outcome;
    CheckReplay(read.replay, &outcome);
    if (outcome.passes > read.replay.passCount)
        std::abort();
    return 0;
}
