// Fuzz target: the WAV reader. It refuses with everything cleared, or gives a sample block of
// exactly the size it reports, copied from inside the file.
#include "media/wave_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t samples = 0;
    MgWaveFormat format;
    std::vector<uint8_t> bytes;
    const int result = klSoundParseWave(data, size, &samples, &format, &bytes);
    if (result == 0 && (bytes.size() != samples || samples > size))
        __builtin_trap();
    if (result != 0 && (samples != 0 || !bytes.empty() || format.channels != 0))
        __builtin_trap();
    return 0;
}
