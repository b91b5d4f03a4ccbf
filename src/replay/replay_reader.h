// replay_reader.h -- the bytes of a replay file read back, with every length checked
// against what is there. Anything malformed is refused with a reason a person can read;
// a refused file changes nothing. The reader checks the form; replay_player.h checks the
// ride.
#pragma once

#include "replay/replay.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct ReplayRead {
    bool ok = false;
    Replay replay;      // when ok
    std::string reason; // when not: why, in one line without a full stop
};

// Reads a whole file. productCode is the game's own ("MX100"): a replay of another product
// is refused. A newer format version is refused as such.
ReplayRead ReadReplay(std::span<const uint8_t> bytes, std::string_view productCode);
