// The profile file as the player's disk may hold it: whatever the settings reader reads is
// read, and a file that cannot be read gives defaults, is kept aside under a new name and is
// never a reason for the next save to fail.
#include "records/storage/record_storage.h"

#include "platform/ini_file_store.h"
#include "platform/work_area.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps carriage returns and odd bytes, so comparisons are exact. A file that cannot
// be opened gives an empty string.
std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes are written out before the
// caller goes on to load the file.
void put(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds a record with one named ride; the place PlaceResult answers tells AssignName which entry
// to name. 5000 ms becomes "  5.000", padded to seven characters.
MgInfoRecord RecordWithRide(const char* name, uint32_t ms)
{
    MgInfoRecord record{};
    record.token = {0x11223344, 0x55667788};
    char text[16];
    std::snprintf(text, sizeof text, "%7.3f", ms / 1000.0);
    AssignName(&record, PlaceResult(&record, text, ms), name);
    return record;
}

// Gives the text that stands after the key in the file, so tests can write a valid profile without
// saving one, or look for a saved one.
std::string SealedValue(const MgInfoRecord& record)
{
    const std::array<uint8_t, kRecordBytes> bytes = RecordToBytes(record);
    return Seal(bytes.data(), bytes.size());
}

struct ProfileCase {
    const char* name;
    // Runs after SetUp, when the folder exists but the profile does not, so it may put a file, a
    // link or a folder there.
    std::function<void(const fs::path& profile)> prepare;
    const char* loadedName; // the name of the first ride read, nullptr for defaults
    bool keptAside;
};

const std::string kRiderValue = SealedValue(RecordWithRide("Old", 5000));

const ProfileCase kCases[] = {
    {"oversized",
     [](const fs::path& p) {
         // The valid ride stands before 2 MiB of filler, yet defaults are expected: a file over
         // the size limit is refused whole, not read up to the limit.
         put(p, "[mgInfo]\nMX100=" + kRiderValue + "\n[other]\n" + std::string(2 << 20, 'x') + "\n");
     },
     nullptr, true},
    {"a large file of other settings, within reason",
     [](const fs::path& p) {
         // About 159 KB of foreign settings, with the ride after them all, so it is found only if
         // the whole file is read.
         std::string text = "[other]\n";
         for (int i = 0; i < 5000; ++i)
             text += "key" + std::to_string(i) + "=some value of someone's\n";
         put(p, text + "[mgInfo]\nMX100=" + kRiderValue + "\n");
     },
     "Old", false},
    {"unreadable (a link to itself)",
     [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, nullptr, true},
    {"a folder in its place",
     [](const fs::path& p) {
         fs::create_directory(p);
         put(p / "inside", "kept");
     },
     nullptr, true},
    {"byte-order mark before the group",
     [](const fs::path& p) { put(p, "\xEF\xBB\xBF[mgInfo]\r\nMX100=" + kRiderValue + "\r\n"); },
     "Old", false},
    {"quoted value",
     [](const fs::path& p) { put(p, "[mgInfo]\nMX100 = \"" + kRiderValue + "\"\n"); }, "Old", false},
    {"binary garbage",
     [](const fs::path& p) {
         std::string garbage;
         // A fixed seed gives the same 4000 bytes on every run.
         std::mt19937 random(7);
         for (int i = 0; i < 4000; ++i)
             garbage += static_cast<char>(random() & 0xFF);
         put(p, garbage);
     },
     nullptr, true},
};

class ProfileFileTest : public ::testing::TestWithParam<ProfileCase> {
protected:
    // The random folder name keeps test runs apart. The store is registered globally by plain
    // pointer, so it must stay alive until TearDown unregisters it.
    void SetUp() override
    {
        std::random_device rd;
        folder = fs::temp_directory_path() / ("mgprofile-" + std::to_string(rd()));
        fs::create_directories(folder / "TAPPERHOUSE");
        profile = folder / "TAPPERHOUSE" / "game.conf";
        store = std::make_unique<platform::IniFileProfileStore>(profile.string(),
                                                                (folder / "wconf.ini").string());
        platform::setProfileStore(store.get());
    }
    void TearDown() override
    {
        platform::setProfileStore(nullptr);
        fs::remove_all(folder);
    }

    std::vector<fs::path> KeptAside() const
    {
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(profile.parent_path())) {
            // Searching backwards from position 0 can match only there, which makes this a test
            // for the prefix.
            if (entry.path().filename().string().rfind("game.conf.damaged-", 0) == 0)
                aside.push_back(entry.path());
        }
        return aside;
    }

    fs::path folder;
    fs::path profile;
    std::unique_ptr<platform::IniFileProfileStore> store;
    platform::ScopedWorkArea workArea{platform::Rect{0, 0, 1280, 1024}};
};

// Follows one profile through a load, a new ride, a save and a second load. Whatever state the
// file was in, the save must succeed and the new ride must be read back.
TEST_P(ProfileFileTest, LoadsWhatCanBeReadKeepsTheRestAsideAndSavesNext)
{
    const ProfileCase& c = GetParam();
    c.prepare(profile);
    std::error_code ec;
    // Taken before loading, since the file may be moved afterwards. With the error code the check
    // does not throw on the link to itself; for that link and for a folder the string stays empty.
    const std::string before = fs::is_regular_file(profile, ec) ? contents(profile) : std::string();

    MgInfoRecord record{};
    LoadRecord(&record, "MX100");
    if (c.loadedName) {
        EXPECT_STREQ(record.ranking[0].name, c.loadedName);
    } else {
        EXPECT_STREQ(record.ranking[0].timeText, "") << "defaults expected";
    }

    // Longer rides rank first, so 9000 ms goes above the 5000 ms of the old ride, which moves to
    // second place if it was read.
    AssignName(&record, PlaceResult(&record, "  9.000", 9000), "New");
    std::string failure;
    ASSERT_TRUE(SaveRecord(record, "MX100", &failure)) << failure;

    const std::vector<fs::path> aside = KeptAside();
    if (c.keptAside) {
        // Exactly one copy: the save after the load must not put a second one aside.
        ASSERT_EQ(aside.size(), 1u);
        // Links have to be tested first, because the other checks follow them. The link holds the
        // bare file name, so once renamed it leads to the newly saved profile, whose contents
        // would not match.
        if (fs::is_symlink(aside[0])) {
            EXPECT_TRUE(before.empty());
        } else if (fs::is_directory(aside[0])) {
            EXPECT_EQ(contents(aside[0] / "inside"), "kept");
        } else {
            EXPECT_EQ(contents(aside[0]), before) << "the damaged file is kept as it was";
        }
    } else {
        EXPECT_TRUE(aside.empty());
    }
    MgInfoRecord next{};
    LoadRecord(&next, "MX100");
    EXPECT_STREQ(next.ranking[0].name, "New");
    if (c.loadedName) {
        EXPECT_STREQ(next.ranking[1].name, c.loadedName) << "the rides read are kept";
    }
}

// Test names may hold only letters, digits and underscores, so "quoted value" becomes
// "quoted_value". The cast is needed because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Table, ProfileFileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Saving has to write through the link: the new record must land in the file it points to, and the
// link itself must not be replaced by a regular file.
TEST_F(ProfileFileTest, AProfileThatIsALinkToAFileElsewhereStaysALink)
{
    const fs::path real = folder / "dotfiles-game.conf";
    put(real, "[mgInfo]\nMX100=" + kRiderValue + "\n");
    fs::create_symlink(real, profile);
    MgInfoRecord record{};
    LoadRecord(&record, "MX100");
    EXPECT_STREQ(record.ranking[0].name, "Old");
    AssignName(&record, PlaceResult(&record, "  9.000", 9000), "New");
    ASSERT_TRUE(SaveRecord(record, "MX100"));
    EXPECT_TRUE(fs::is_symlink(profile));
    EXPECT_NE(contents(real).find(SealedValue(record)), std::string::npos);
    EXPECT_TRUE(KeptAside().empty());
}

// Only names with exactly six letters or digits after the file's own name and a dot count as
// unfinished writes. "toolong7" has eight characters, "Ab-2Cd" holds a hyphen, and the copy kept
// aside as damaged must survive too.
TEST(ProfileFileTemporaries, OnlyUnfinishedWritesOfTheFileAreSwept)
{
    std::random_device rd;
    const fs::path folder = fs::temp_directory_path() / ("mgtemps-" + std::to_string(rd()));
    fs::create_directory(folder);
    const fs::path file = folder / "game.conf";
    put(file, "[a]\nb=c\n");
    for (const char* name : {"game.conf.Ab12Cd", "game.conf.zzzzzz", "game.conf.damaged-20260101-000000",
                             "game.conf.toolong7", "other.conf.Ab12Cd", "game.conf.Ab-2Cd"})
        put(folder / name, "x");
    EXPECT_EQ(platform::removeStaleTemporaries(file.string()), 2);
    EXPECT_FALSE(fs::exists(folder / "game.conf.Ab12Cd"));
    EXPECT_FALSE(fs::exists(folder / "game.conf.zzzzzz"));
    for (const char* kept : {"game.conf", "game.conf.damaged-20260101-000000", "game.conf.toolong7",
                             "other.conf.Ab12Cd", "game.conf.Ab-2Cd"})
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;
    fs::remove_all(folder);
}

} // namespace
