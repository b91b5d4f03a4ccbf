// casset_archive.h -- the asset archive: every picture and sound of the program travels in
// one resource (":/pack/999") and is written, at start, to a temporary file of its own, so
// that the loaders can read them by path. The only code that reads the archive format or
// creates the "mgr" temporary files; it deletes them again on Release and destruction. The
// files lie in this copy's subfolder of the game's private folder (platform/private_folder.h),
// which also goes when the archive does.
//
// Archive format (unsigned 32-bit little-endian, no padding): magic 0x54549022, count; per
// entry magic 0x98982133, name length, data size, the name bytes (no terminator); then the
// entries' data back to back in directory order.
#pragma once

#include "platform/private_folder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr uint32_t kArchiveMagic = 0x54549022;
inline constexpr uint32_t kArchiveEntryMagic = 0x98982133;

struct AssetEntry {
    std::string name; // from the directory
    std::string path; // the temporary file holding the data
    uint32_t size = 0;
};

// One directory entry as parsed, pointing into the archive bytes.
struct AssetArchiveItem {
    std::string name;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

// Parses a whole archive image. Every count, length and size is checked against the image's
// length before anything is taken from it; false (items cleared) for a damaged archive.
bool ParseAssetArchive(const uint8_t* bytes, size_t length, std::vector<AssetArchiveItem>* items);

class CAssetArchive {
public:
    CAssetArchive() = default;
    ~CAssetArchive(); // Release
    CAssetArchive(const CAssetArchive&) = delete;
    CAssetArchive& operator=(const CAssetArchive&) = delete;

    // Extracts the resource ":/pack/<id>" (called once, with 999, before the game starts).
    // 1 on success; 0 when the resource is missing or damaged or a file cannot be written,
    // and then no temporary file is left and FailureCause() says what went wrong.
    int Extract(unsigned id);

    // The same from an archive image in memory (the resource's bytes).
    int ExtractBytes(const uint8_t* bytes, size_t length);

    // Path of the first entry whose name matches without regard to (ASCII) case; nullptr
    // when none does or nothing is extracted.
    const char* Find(const char* name) const;

    // Deletes the temporary files and forgets the entries.
    void Release();

    int IsLoaded() const { return m_bLoaded; }
    // Why the last extraction failed: the folder or file and the system's reason, or that
    // the archive is damaged. Empty after a success.
    const std::string& FailureCause() const { return m_strFailure; }
    // 1 when the last extraction failed for want of a folder or file to write, not for the
    // archive itself.
    int FilesFailed() const { return m_bFilesFailed; }
    // Why the private folder was not used and where the files went instead; empty when it was.
    const std::string& FolderNotice() const { return m_folder.notice(); }
    const std::vector<std::unique_ptr<AssetEntry>>& Entries() const { return m_entries; }

    // Where the files go; empty (the default) is a subfolder of the private folder.
    void SetDirectory(std::string directory) { m_directory = std::move(directory); }

    // Deletes what copies of the program that no longer run left in the private folder.
    // Called once at start, after the instance lock is taken.
    static void SweepLeftovers();

private:
    bool PrepareDirectory(std::string* directory);

    int m_bLoaded = 0;
    std::vector<std::unique_ptr<AssetEntry>> m_entries;
    std::string m_directory;
    platform::CopyFolder m_folder; // this copy's subfolder, made at the first extraction
    std::string m_strFailure;
    int m_bFilesFailed = 0;
};

// A unique file name with the prefix in the directory (the system's temporary directory when
// null), or "" when none can be made. The name is reserved by an empty, owner-only file that
// stays until the caller deletes it: the name is never given up and taken again.
std::string mgMakeTempName(const char* prefix, const char* directory);
