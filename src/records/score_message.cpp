// The score message handed to the ranking server.
#include "records/mg_info_record.h"

#include <vector>

namespace {

void AppendText(std::vector<uint8_t>& bytes, const std::string& text)
{
    const std::string cut = CutToBytes(text, kScoreTextLimitBytes);
    bytes.push_back(static_cast<uint8_t>(cut.size()));
    bytes.insert(bytes.end(), cut.begin(), cut.end());
}

void AppendU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

std::string PackScoreMessage(const std::string& text1, const std::string& text2, uint32_t value,
                             const InstallToken& token)
{
    std::vector<uint8_t> bytes;
    AppendText(bytes, text1);
    AppendText(bytes, text2);
    AppendU32(bytes, value);
    AppendU32(bytes, token.tickCount);
    AppendU32(bytes, token.calendarTime);
    return Seal(bytes.data(), bytes.size());
}
