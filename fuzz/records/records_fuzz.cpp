// Feeds outside text to the records' readers: the sealed profile value, the token file's value
// and its ini text. No crash, no read past the input; a text that unseals seals back to itself.
#include "records/storage/record_storage.h"

#include "record_checks.h"

#include "platform/profile_store.h"
#include "platform/work_area.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// Copies so that the sanitizer sees the exact end of the input.
std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

void FuzzSeal(const std::string& text)
{
    const size_t m = text.size() / 2;
    std::vector<uint8_t> bytes;
    if (HexDecode(text, m, &bytes)) {
        Check(bytes.size() == m);
        Check(HexEncode(bytes.data(), m) == text.substr(0, 2 * m));
    }
    for (size_t n : {size_t(0), size_t(1), kRecordBytes, m >= 2 ? m - 2 : size_t(0)}) {
        std::vector<uint8_t> out;
        if (Unseal(text, n, &out)) {
            Check(out.size() == n);
            // Seal makes nothing of fewer than two bytes, though such a text can unseal.
            if (n >= 2)
                Check(Seal(out.data(), out.size()) == text.substr(0, 2 * m));
        }
    }
}

void FuzzLoad(const std::string& text)
{
    platform::ScopedProfileStore store;
    platform::ScopedWorkArea area(platform::Rect{0, 0, 1024, 768});
    // The first part is the profile value, the rest the token file's value.
    const size_t split = text.size() > kSealedRecordChars ? kSealedRecordChars + 1 : text.size();
    store.profile[{kProfileSection, "MX100"}] = text.substr(0, split);
    store.tokenFile[{kTokenSection, "MX100"}] = text.substr(split);
    MgInfoRecord record;
    LoadRecord(&record, "MX100");
    CheckTextsEnded(record);
    // Placing and naming work on whatever was loaded.
    AssignName(&record, PlaceResult(&record, " 12.345", 12345), text.substr(0, 40));
    Check(SaveRecord(record, "MX100"));
    MgInfoRecord again;
    LoadRecord(&again, "MX100");
    Check(RecordToBytes(again) == RecordToBytes(record));
}

void FuzzIni(const std::string& text)
{
    std::string value;
    platform::findIniValue(text, kTokenSection, "MX100", &value);
    std::string updated;
    if (platform::setIniValue(text, kTokenSection, "MX100", "0123456789ABCDEF", &updated)) {
        Check(platform::findIniValue(updated, kTokenSection, "MX100", &value));
        Check(value == "0123456789ABCDEF");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = Text(data, size);
    FuzzSeal(text);
    FuzzLoad(text);
    FuzzIni(text);
    return 0;
}
