// The asset archive: extraction into exclusive owner-only "mgr" files, lookups without regard
// to case, and a table of damaged archives, each of which fails without leaving a file.
#include "app/casset_archive.h"

#include "platform/private_folder.h"
#include "platform/temp_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Builds small asset archives in memory, damages some of them, and checks what the parser and the
// extractor make of each. An item is a name with its contents; makeArchive turns a list of items
// into bytes, which go to ParseAssetArchive or to CAssetArchive::ExtractBytes, and the files that
// result are read back and compared with the items. A scratch folder per test lets the "mgr" files
// be counted, so leftovers show as a number. Tests that set TMPDIR change it for the whole
// process, and must clear it again before the next test runs.
struct Item {
    std::string name;
    std::string data;
};

// Appends the low byte first, whatever the machine's own byte order: 0x0A0B0C0D is stored as 0D 0C
// 0B 0A.
void put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// The header and all entry records come first, then the data of every item in the same order. No
// offsets are stored, so an item's data is found by adding up the sizes before it, and names have
// neither terminator nor padding. An empty list gives just the 8 header bytes.
std::vector<uint8_t> makeArchive(const std::vector<Item>& items)
{
    std::vector<uint8_t> b;
    put32(b, kArchiveMagic);
    put32(b, uint32_t(items.size()));
    for (const Item& i : items) {
        put32(b, kArchiveEntryMagic);
        put32(b, uint32_t(i.name.size()));
        put32(b, uint32_t(i.data.size()));
        b.insert(b.end(), i.name.begin(), i.name.end());
    }
    for (const Item& i : items)
        b.insert(b.end(), i.data.begin(), i.data.end());
    return b;
}

// The order matters: tests compare lookups with entries 0, 7 and 8 by index. The last item's 70000
// bytes do not fit a 16-bit size, so its length uses more than the two low bytes of the field.
const std::vector<Item> kNine = {
    {"READY.WAV", "ready"}, {"GO.WAV", "go!"},      {"PU.WAV", "p"},
    {"bg.bmp", "background"}, {"cow.bmp", "bull"},  {"parts.bmp", "parts"},
    {"cow1.wav", "moo"},      {"miron.bmp", "rider"}, {"Bgm.wav", std::string(70000, 'm')},
};

// Owns a folder with a random name and deletes it with everything in it. Where it is declared
// before an archive it is destroyed after it, so the archive can still remove its own files first.
class ScratchDir {
public:
    ScratchDir()
    {
        std::random_device rd;
        m_path = fs::temp_directory_path() / ("mgarch-" + std::to_string(rd()));
        fs::create_directory(m_path);
    }
    ~ScratchDir() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }
    int mgrFiles() const
    {
        int n = 0;
        // With a start position of 0, rfind can match only at the front of the name, so this adds
        // 1 for each name beginning with "mgr". Subfolders are not searched.
        for (const auto& e : fs::directory_iterator(m_path))
            n += e.path().filename().string().rfind("mgr", 0) == 0;
        return n;
    }

private:
    fs::path m_path;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AssetArchive, ExtractsEveryEntryIntoItsOwnPrivateFile)
{
    ScratchDir dir;
    const std::vector<uint8_t> bytes = makeArchive(kNine);
    {
        CAssetArchive archive;
        archive.SetDirectory(dir.path().string());
        ASSERT_EQ(archive.ExtractBytes(bytes.data(), bytes.size()), 1);
        EXPECT_EQ(archive.IsLoaded(), 1);
        // Must hold before the loop and the lookups below index the entries, up to number 8.
        ASSERT_EQ(archive.Entries().size(), kNine.size());
        for (size_t i = 0; i < kNine.size(); ++i) {
            const AssetEntry& e = *archive.Entries()[i];
            EXPECT_EQ(e.name, kNine[i].name);
            EXPECT_EQ(e.size, kNine[i].data.size());
            EXPECT_EQ(fs::path(e.path).parent_path(), dir.path());
            EXPECT_EQ(fs::path(e.path).filename().string().rfind("mgr", 0), 0u) << e.path;
            EXPECT_EQ(contents(e.path), kNine[i].data);
            struct stat st {};
            ASSERT_EQ(stat(e.path.c_str(), &st), 0);
            // st_mode also carries the file type; the mask leaves only the permission bits.
            EXPECT_EQ(st.st_mode & 0777, 0600u) << "readable by others: " << e.path;
        }
        EXPECT_EQ(dir.mgrFiles(), 9);

        // Lookups ignore case; the first of two equal names wins.
        EXPECT_STREQ(archive.Find("bgm.wav"), archive.Entries()[8]->path.c_str());
        EXPECT_STREQ(archive.Find("ready.wav"), archive.Entries()[0]->path.c_str());
        EXPECT_STREQ(archive.Find("MIRON.BMP"), archive.Entries()[7]->path.c_str());
        // One character short and one too many: a lookup has to match the whole name, not a
        // beginning of it.
        EXPECT_EQ(archive.Find("bgm.wa"), nullptr);
        EXPECT_EQ(archive.Find("bgm.wavx"), nullptr);
        EXPECT_EQ(archive.Find(nullptr), nullptr);
    }
    EXPECT_EQ(dir.mgrFiles(), 0) << "the destructor leaves files behind";
}

TEST(AssetArchive, FirstOfTwoEqualNamesWinsAndReleaseDeletes)
{
    ScratchDir dir;
    const std::vector<uint8_t> bytes = makeArchive({{"a.bmp", "first"}, {"A.BMP", "second"}});
    CAssetArchive archive;
    archive.SetDirectory(dir.path().string());
    EXPECT_EQ(archive.Find("a.bmp"), nullptr); // nothing extracted yet
    ASSERT_EQ(archive.ExtractBytes(bytes.data(), bytes.size()), 1);
    EXPECT_EQ(contents(archive.Find("a.bmp")), "first");
    archive.Release();
    EXPECT_EQ(archive.IsLoaded(), 0);
    EXPECT_EQ(archive.Find("a.bmp"), nullptr);
    EXPECT_EQ(dir.mgrFiles(), 0);
}

TEST(AssetArchive, EmptyArchiveAndUnterminatedNames)
{
    ScratchDir dir;
    CAssetArchive archive;
    archive.SetDirectory(dir.path().string());
    const std::vector<uint8_t> empty = makeArchive({});
    EXPECT_EQ(archive.ExtractBytes(empty.data(), empty.size()), 1);
    EXPECT_TRUE(archive.Entries().empty());

    // A name of length 9 takes exactly 9 bytes; the next magic follows at once.
    const std::vector<uint8_t> two = makeArchive({{"READY.WAV", "r"}, {"x", "yz"}});
    ASSERT_EQ(archive.ExtractBytes(two.data(), two.size()), 1);
    EXPECT_EQ(archive.Entries()[0]->name, "READY.WAV");
    EXPECT_EQ(archive.Entries()[1]->name, "x");
    EXPECT_EQ(contents(archive.Find("X")), "yz");
}

// The name becomes part of the test's name, so it is limited to letters, digits and underscores.
// The edit works on the archive's bytes in place.
struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
};

// Overwrites a field in the byte order put32 uses. All four bytes from `at` on must already exist,
// as nothing is grown here.
void set32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Offsets in makeArchive({{"ab", "DATA1"}, {"cde", "DATA22"}}): header 0-7; entry 0 at 8
// (magic 8, name length 12, size 16, name 20-21); entry 1 at 22 (magic 22, length 26,
// size 30, name 34-36); data from 37.
const std::vector<Damage>& damages()
{
    // Built on the first call, so the table is ready when the tests are registered during static
    // initialization. Some values are picked to catch sums that wrap in 32 bits: name length
    // 0xFFFFFFF0 added to offset 34 would become 18, which looks well inside the 48 bytes. A data
    // size of 7 for entry 1 needs 37 + 5 + 7 = 49 bytes, just one too many.
    static const std::vector<Damage> all = {
        {"empty", [](auto& b) { b.clear(); }},
        {"cut_in_magic", [](auto& b) { b.resize(3); }},
        {"cut_in_count", [](auto& b) { b.resize(6); }},
        {"cut_in_first_entry", [](auto& b) { b.resize(14); }},
        {"cut_in_first_name", [](auto& b) { b.resize(21); }},
        {"cut_in_second_entry", [](auto& b) { b.resize(28); }},
        {"cut_in_data", [](auto& b) { b.resize(b.size() - 1); }},
        {"wrong_archive_magic", [](auto& b) { set32(b, 0, 0x54549023); }},
        {"wrong_first_entry_magic", [](auto& b) { set32(b, 8, 0); }},
        {"wrong_second_entry_magic", [](auto& b) { set32(b, 22, 0x33219898); }},
        {"count_too_large", [](auto& b) { set32(b, 4, 3); }},
        {"count_huge", [](auto& b) { set32(b, 4, 0xFFFFFFFF); }},
        {"name_length_past_end", [](auto& b) { set32(b, 12, 1000); }},
        {"name_length_huge", [](auto& b) { set32(b, 26, 0xFFFFFFF0); }},
        {"data_size_past_end", [](auto& b) { set32(b, 30, 7); }},
        {"data_size_huge", [](auto& b) { set32(b, 16, 0xFFFFFFFF); }},
        {"zero_byte_in_name", [](auto& b) { b[20] = 0; }},
    };
    return all;
}

// The parameter is an index into damages(), not the damage itself.
class DamagedArchive : public ::testing::TestWithParam<size_t> {};

TEST_P(DamagedArchive, FailsAndLeavesNoFile)
{
    ScratchDir dir;
    std::vector<uint8_t> bytes = makeArchive({{"ab", "DATA1"}, {"cde", "DATA22"}});
    std::vector<AssetArchiveItem> items;
    // Also fills the list with two items, so the check for an empty list below shows that a failed
    // parse clears earlier results.
    ASSERT_TRUE(ParseAssetArchive(bytes.data(), bytes.size(), &items)); // the undamaged one reads
    damages()[GetParam()].apply(bytes);
    EXPECT_FALSE(ParseAssetArchive(bytes.data(), bytes.size(), &items));
    EXPECT_TRUE(items.empty());

    CAssetArchive archive;
    archive.SetDirectory(dir.path().string());
    EXPECT_EQ(archive.ExtractBytes(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(archive.IsLoaded(), 0);
    EXPECT_EQ(archive.Find("ab"), nullptr);
    EXPECT_EQ(dir.mgrFiles(), 0);
}

// The range leaves out its end, so the 17 damages run as indices 0 to 16; a new row in the table
// is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Table, DamagedArchive, ::testing::Range(size_t(0), damages().size()),
                         [](const auto& info) { return std::string(damages()[info.param].name); });

TEST(AssetArchive, FailedExtractionReleasesTheEarlierOne)
{
    ScratchDir dir;
    CAssetArchive archive;
    archive.SetDirectory(dir.path().string());
    const std::vector<uint8_t> good = makeArchive(kNine);
    ASSERT_EQ(archive.ExtractBytes(good.data(), good.size()), 1);
    std::vector<uint8_t> bad = good;
    // One flipped bit in the archive magic is enough to have it refused; the nine files of the
    // good extraction must go all the same.
    bad[0] ^= 1;
    EXPECT_EQ(archive.ExtractBytes(bad.data(), bad.size()), 0);
    EXPECT_EQ(dir.mgrFiles(), 0);
}

TEST(AssetArchive, UnwritableDirectoryFailsWithoutLeftovers)
{
    CAssetArchive archive;
    archive.SetDirectory("/nonexistent-folder-for-mgr");
    const std::vector<uint8_t> good = makeArchive(kNine);
    EXPECT_EQ(archive.ExtractBytes(good.data(), good.size()), 0);
    EXPECT_TRUE(archive.Entries().empty());
}

TEST(AssetArchive, MissingResourceFails)
{
    CAssetArchive archive;
    EXPECT_EQ(archive.Extract(4321), 0);
    EXPECT_EQ(archive.Find("bg.bmp"), nullptr);
}

TEST(TempName, ReservesAnOwnerOnlyFileUnderTheSystemsTempDir)
{
    ScratchDir dir;
    setenv("TMPDIR", dir.path().c_str(), 1);
    const std::string a = mgMakeTempName("mgr", nullptr);
    const std::string b = mgMakeTempName("mgr", nullptr);
    // Cleared before the first ASSERT, which would leave the test early and keep TMPDIR pointing
    // at a deleted folder.
    unsetenv("TMPDIR");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(fs::path(a).parent_path(), dir.path());
    struct stat st {};
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(mgMakeTempName("mgr", "/nonexistent-folder-for-mgr"), "");
    // The names are reserved by creating the files, which is why they can be counted; the failed
    // third call adds none.
    EXPECT_EQ(dir.mgrFiles(), 2); // only the two names reserved above
}

TEST(AssetArchive, ExtractsIntoThisCopysPrivateFolderAndRemovesItAfterwards)
{
    ScratchDir dir;
    setenv("TMPDIR", dir.path().c_str(), 1);
    // Keeps the private folder's place from depending on the session's own runtime folder; the
    // check below expects it under TMPDIR.
    unsetenv("XDG_RUNTIME_DIR");
    const fs::path base = platform::privateFolderPath();
    EXPECT_EQ(base.parent_path(), dir.path());
    fs::path folder;
    {
        CAssetArchive archive;
        const std::vector<uint8_t> good = makeArchive(kNine);
        ASSERT_EQ(archive.ExtractBytes(good.data(), good.size()), 1);
        // Kept outside the block, since the folder is looked for again once the archive is
        // destroyed. The nesting is scratch folder, private folder, this copy's folder, then the
        // files.
        folder = fs::path(archive.Find("bg.bmp")).parent_path();
        EXPECT_EQ(folder.parent_path(), base);
        struct stat st {};
        ASSERT_EQ(stat(base.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "the private folder is the owner's alone";
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
                  10); // nine entries and the copy's lock
    }
    unsetenv("TMPDIR");
    EXPECT_FALSE(fs::exists(folder));
}

TEST(AssetArchive, FailureNamesTheFolderAndTheReason)
{
    CAssetArchive archive;
    archive.SetDirectory("/nonexistent-folder-for-mgr");
    const std::vector<uint8_t> good = makeArchive(kNine);
    EXPECT_EQ(archive.ExtractBytes(good.data(), good.size()), 0);
    EXPECT_EQ(archive.FailureCause(), "/nonexistent-folder-for-mgr: No such file or directory");
    // One, although the archive holds nine entries.
    EXPECT_EQ(archive.FilesFailed(), 1);

    // The header's 8 bytes and the 12 bytes of the first entry's fields: the cut falls just where
    // its name would begin.
    const std::vector<uint8_t> damaged(good.begin(), good.begin() + 20);
    EXPECT_EQ(archive.ExtractBytes(damaged.data(), damaged.size()), 0);
    EXPECT_EQ(archive.FailureCause(), "the archive resource is damaged");

    // An empty directory takes back the folder named above, so the next extraction uses the
    // private folder.
    archive.SetDirectory({});
    EXPECT_EQ(archive.FilesFailed(), 0) << "a damaged archive is no fault of the folder";
    ScratchDir dir;
    setenv("TMPDIR", dir.path().c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    // A file in the private folder's place is left alone; the files go to a fresh folder and
    // the notice says why.
    const std::string base = platform::privateFolderPath();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // extraction meets the file.
    std::ofstream(base) << "a player's file";
    EXPECT_EQ(archive.ExtractBytes(good.data(), good.size()), 1) << archive.FailureCause();
    EXPECT_EQ(archive.FolderNotice().rfind(base + ": not a folder", 0), 0u) << archive.FolderNotice();
    // The first parent is the folder holding the files, the second the one that would be the
    // private folder.
    EXPECT_NE(fs::path(archive.Find("bg.bmp")).parent_path().parent_path(), fs::path(base));
    // Done by hand because `dir`, declared after the archive, is destroyed before it. The read
    // below then shows that the player's file survives the release as well as the extraction.
    archive.Release();
    std::ifstream in(base);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a player's file");
    unsetenv("TMPDIR");
}

} // namespace
