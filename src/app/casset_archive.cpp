#include "app/casset_archive.h"

#include "platform/qt/resource_data.h"
#include "platform/temp_file.h"

#include <cctype>
#include <cstring>

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kEntryHeaderSize = 12;

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Names compare without regard to case letter by letter; bytes of multibyte characters
// (0x80 and up) must match exactly.
bool sameName(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y && (x >= 0x80 || y >= 0x80 || std::tolower(x) != std::tolower(y)))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

} // namespace

bool ParseAssetArchive(const uint8_t* bytes, size_t length, std::vector<AssetArchiveItem>* items)
{
    items->clear();
    if (!bytes || length < kHeaderSize || le32(bytes) != kArchiveMagic)
        return false;
    const uint32_t count = le32(bytes + 4);
    // Each entry needs at least its 12-byte directory record: a count beyond that is damage,
    // caught before anything is reserved for it.
    if (count > (length - kHeaderSize) / kEntryHeaderSize)
        return false;
    std::vector<AssetArchiveItem> parsed;
    parsed.reserve(count);
    std::vector<uint32_t> sizes;
    size_t at = kHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        if (length - at < kEntryHeaderSize || le32(bytes + at) != kArchiveEntryMagic)
            return false;
        const uint32_t nameLength = le32(bytes + at + 4);
        const uint32_t size = le32(bytes + at + 8);
        at += kEntryHeaderSize;
        if (nameLength > length - at)
            return false;
        AssetArchiveItem item;
        item.name.assign(reinterpret_cast<const char*>(bytes + at), nameLength);
        // A name is a C string to its users; one with a zero byte inside cannot be looked up.
        if (item.name.find('\0') != std::string::npos)
            return false;
        item.size = size;
        parsed.push_back(std::move(item));
        at += nameLength;
    }
    for (AssetArchiveItem& item : parsed) {
        if (item.size > length - at)
            return false;
        item.data = bytes + at;
        at += item.size;
    }
    *items = std::move(parsed);
    return true;
}

CAssetArchive::~CAssetArchive() { Release(); }

void CAssetArchive::SweepLeftovers() { platform::sweepLeftoverCopies(platform::privateFolderPath()); }

int CAssetArchive::Extract(unsigned id)
{
    Release();
    std::vector<uint8_t> resource;
    if (!platform::readQtResource(platform::qtResourcePath("PACK_DATA", std::to_string(id & 0xFFFF)),
                                  &resource)) {
        m_strFailure = "the archive resource is missing";
        m_bFilesFailed = 0;
        return 0;
    }
    return ExtractBytes(resource.data(), resource.size());
}

bool CAssetArchive::PrepareDirectory(std::string* directory)
{
    if (!m_directory.empty()) {
        *directory = m_directory;
        return true;
    }
    if (m_folder.path().empty() && !m_folder.create(platform::privateFolderPath(), &m_strFailure)) {
        m_bFilesFailed = 1;
        return false;
    }
    *directory = m_folder.path();
    return true;
}

int CAssetArchive::ExtractBytes(const uint8_t* bytes, size_t length)
{
    Release();
    m_strFailure.clear();
    m_bFilesFailed = 0;
    std::vector<AssetArchiveItem> items;
    // The whole archive is checked before the first file is made, so a damaged one leaves
    // no file behind.
    if (!ParseAssetArchive(bytes, length, &items)) {
        m_strFailure = "the archive resource is damaged";
        return 0;
    }
    std::string directory;
    if (!PrepareDirectory(&directory))
        return 0;
    bool complete = true;
    for (const AssetArchiveItem& item : items) {
        platform::TempFile file;
        if (!file.create(platform::kCopyFilePrefix, directory)) {
            m_strFailure = directory + ": " + std::strerror(file.lastError());
            complete = false;
            break;
        }
        auto entry = std::make_unique<AssetEntry>();
        entry->name = item.name;
        entry->path = file.path();
        entry->size = item.size;
        m_entries.push_back(std::move(entry));
        const bool written = file.write(item.data, item.size);
        if (!file.close() || !written) {
            m_strFailure = file.path() + ": " + std::strerror(file.lastError());
            complete = false;
            break;
        }
    }
    if (!complete) {
        m_bFilesFailed = 1;
        // Some file could not be made or written: give back what was made.
        m_bLoaded = 1;
        Release();
        return 0;
    }
    m_bLoaded = 1;
    return 1;
}

const char* CAssetArchive::Find(const char* name) const
{
    if (!m_bLoaded || !name)
        return nullptr;
    for (const auto& entry : m_entries) {
        if (sameName(entry->name, name))
            return entry->path.c_str();
    }
    return nullptr;
}

void CAssetArchive::Release()
{
    // Every file made is deleted, also those of an extraction that did not complete.
    for (const auto& entry : m_entries)
        platform::removeFile(entry->path);
    m_entries.clear();
    m_bLoaded = 0;
}

std::string mgMakeTempName(const char* prefix, const char* directory)
{
    platform::TempFile file;
    if (!file.create(prefix ? prefix : "", directory ? directory : ""))
        return {};
    file.close();
    return file.path();
}
