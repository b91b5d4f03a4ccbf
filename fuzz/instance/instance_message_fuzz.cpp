// Any bytes on the running copy's socket, in any pieces: the reader never reads past them,
// never takes more than one request's worth, and a request it takes is one the writer writes
// back byte for byte (or the bare line of earlier builds). Any line as the later copy's
// answer: what is read from it is read again from the line written for it.
#include "platform/instance_message.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Pieces as they may arrive: every beginning is read too, as the socket delivers it.
    for (size_t cut = 0; cut <= bytes.size(); cut += 1 + cut / 8) {
        const platform::InstanceRequestRead read = platform::decodeInstanceRequest(bytes.substr(0, cut));
        if (read.state == platform::InstanceRead::Refused && read.reason.empty())
            std::abort(); // a refusal always says why
        if (read.state != platform::InstanceRead::Complete)
            continue;
        if (cut > platform::kInstanceHeaderBytes + platform::kMaxInstanceArgumentBytes)
            std::abort();
        const std::optional<std::string> again = platform::encodeInstanceRequest(read.request);
        const bool bare = bytes.substr(0, cut) == "forward\n" || bytes.substr(0, cut) == "\n";
        if (!again || (!bare && *again != bytes.substr(0, cut)))
            std::abort();
    }
    if (const std::optional<platform::InstanceAnswer> answer = platform::decodeInstanceAnswer(bytes)) {
        if (platform::decodeInstanceAnswer(platform::encodeInstanceAnswer(*answer)) != answer)
            std::abort();
    }
    return 0;
}
