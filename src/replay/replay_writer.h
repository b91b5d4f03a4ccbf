// replay_writer.h -- a replay as the bytes of its file (the format is docs/replay-format.md).
// The only code that writes replay files' bytes.
#pragma once

#include "replay/replay.h"

#include <cstdint>
#include <vector>

// The file's bytes. The replay must be one the reader accepts (texts of 1 to 16 bytes,
// events in pass order before passCount, no empty input); anything else is a caller's bug.
std::vector<uint8_t> WriteReplay(const Replay& replay);
