#include "platform/instance_message.h"

namespace platform {
namespace {

constexpr std::string_view kMagic = "MGIR";
constexpr std::uint8_t kFlagBringForward = 0x01;
// The bare lines of earlier builds.
constexpr std::string_view kBareForward = "forward\n";
constexpr std::string_view kBareAsk = "\n";
constexpr std::string_view kDone = "ok\n";
constexpr std::string_view kLater = "later\n";
constexpr std::string_view kRefused = "refused ";

InstanceRequestRead refused(std::string reason)
{
    InstanceRequestRead read;
    read.state = InstanceRead::Refused;
    read.reason = std::move(reason);
    return read;
}

InstanceRequestRead complete(InstanceRequest request)
{
    InstanceRequestRead read;
    read.state = InstanceRead::Complete;
    read.request = std::move(request);
    return read;
}

// A reason stays one line of text: control characters become '?'.
std::string printable(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return out;
}

std::uint8_t byteAt(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]);
}

} // namespace

std::optional<std::string> encodeInstanceRequest(const InstanceRequest& request)
{
    const std::string& argument = request.replay;
    if (argument.size() > kMaxInstanceArgumentBytes || argument.find('\0') != std::string::npos)
        return std::nullopt;
    std::string bytes(kMagic);
    bytes += static_cast<char>(kInstanceMessageVersion);
    bytes += static_cast<char>(request.bringForward ? kFlagBringForward : 0);
    bytes += static_cast<char>(argument.size() & 0xff);
    bytes += static_cast<char>(argument.size() >> 8);
    bytes += argument;
    return bytes;
}

InstanceRequestRead decodeInstanceRequest(std::string_view received)
{
    if (received == kBareForward)
        return complete({true, {}});
    if (received == kBareAsk)
        return complete({false, {}});
    if (received.empty() || kBareForward.starts_with(received))
        return {};
    if (received.substr(0, kMagic.size()) != kMagic.substr(0, received.size()))
        return refused("not a request of this game");
    if (received.size() <= 4)
        return {};
    if (const std::uint8_t version = byteAt(received, 4); version != kInstanceMessageVersion)
        return refused("request version " + std::to_string(version) + " is not known");
    if (received.size() <= 5)
        return {};
    const std::uint8_t flags = byteAt(received, 5);
    if ((flags & ~kFlagBringForward) != 0)
        return refused("unknown flags in the request");
    if (received.size() < kInstanceHeaderBytes)
        return {};
    const std::size_t length = byteAt(received, 6) | std::size_t(byteAt(received, 7)) << 8;
    if (length > kMaxInstanceArgumentBytes)
        return refused("an argument of " + std::to_string(length) + " bytes, more than " +
                       std::to_string(kMaxInstanceArgumentBytes));
    if (received.size() < kInstanceHeaderBytes + length)
        return {};
    if (received.size() > kInstanceHeaderBytes + length)
        return refused("bytes after the request");
    const std::string_view argument = received.substr(kInstanceHeaderBytes);
    if (argument.find('\0') != std::string_view::npos)
        return refused("a NUL in the argument");
    return complete({(flags & kFlagBringForward) != 0, std::string(argument)});
}

std::string encodeInstanceAnswer(const InstanceAnswer& answer)
{
    switch (answer.kind) {
    case InstanceAnswerKind::Done:
        return std::string(kDone);
    case InstanceAnswerKind::Later:
        return std::string(kLater);
    case InstanceAnswerKind::Refused:
        break;
    }
    std::string reason = printable(answer.reason);
    const std::size_t room = kMaxInstanceAnswerBytes - kRefused.size() - 1;
    if (reason.size() > room) {
        std::size_t cut = room;
        // Never inside a UTF-8 sequence: back to the start of the character cut through.
        while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xc0) == 0x80)
            --cut;
        reason.resize(cut);
    }
    return std::string(kRefused) + reason + "\n";
}

std::optional<InstanceAnswer> decodeInstanceAnswer(std::string_view line)
{
    if (line.size() > kMaxInstanceAnswerBytes || line.empty() || line.back() != '\n' ||
        line.find('\n') != line.size() - 1)
        return std::nullopt;
    if (line == kDone)
        return InstanceAnswer{InstanceAnswerKind::Done, {}};
    if (line == kLater)
        return InstanceAnswer{InstanceAnswerKind::Later, {}};
    if (!line.starts_with(kRefused))
        return std::nullopt;
    // Printed on the later copy's terminal: no control character gets there.
    return InstanceAnswer{InstanceAnswerKind::Refused,
                          printable(line.substr(kRefused.size(), line.size() - kRefused.size() - 1))};
}

} // namespace platform
