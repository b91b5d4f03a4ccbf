// Saving the record where the disk fails: on a full file system and in a read-only folder
// the stored record stays as it was, the player is told once (the file and the reason), and
// once the disk is usable again the next save writes the ride.
//
// As root the profile lies on a small tmpfs of its own (filled up, or remounted read-only);
// otherwise a file-size limit stands for the full disk and a folder without write permission
// for the read-only one.
#include "app/record_saver.h"

#include "platform/ini_file_store.h"
#include "platform/message_box.h"
#include "records/storage/record_storage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

MgInfoRecord RecordWithRide(const char* name, uint32_t ms)
{
    MgInfoRecord record{};
    char text[16];
    std::snprintf(text, sizeof text, "%7.3f", ms / 1000.0);
    AssignName(&record, PlaceResult(&record, text, ms), name);
    return record;
}

class RecordSaverTest : public ::testing::Test {
public:
    void SetUp() override
    {
        std::random_device rd;
        folder = fs::temp_directory_path() / ("mgsave-" + std::to_string(rd()));
        fs::create_directory(folder);
        mounted = geteuid() == 0 && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
        profile = folder / "TAPPERHOUSE" / "game.conf";
        store = std::make_unique<platform::IniFileProfileStore>(profile.string(),
                                                                (folder / "wconf.ini").string());
        platform::setProfileStore(store.get());
        platform::setMessageBoxHandler(
            [this](const platform::MessageBoxRequest& r) { boxes.push_back(r); });
        info.code = "MX100";
        info.title = "game";
    }
    void TearDown() override
    {
        platform::setMessageBoxHandler({});
        platform::setProfileStore(nullptr);
        if (mounted)
            ::umount2(folder.c_str(), MNT_DETACH);
        fs::remove_all(folder);
    }

    MgInfoRecord Load()
    {
        MgInfoRecord record{};
        LoadRecord(&record, "MX100");
        return record;
    }

    fs::path folder;
    fs::path profile;
    bool mounted = false;
    std::unique_ptr<platform::IniFileProfileStore> store;
    std::vector<platform::MessageBoxRequest> boxes;
    MgGameInfo info;
};

// The disk fails while `failing` is in force and is usable again after `recover`.
struct Trouble {
    const char* name;
    std::function<bool(RecordSaverTest&)> failing; // false: cannot be made here
    std::function<void(RecordSaverTest&)> recover;
    const char* reasonOnTmpfs; // the system's reason, as the box names it (tmpfs only)
};

const fs::path kFiller = "filler";

const Trouble kTroubles[] = {
    {"full file system",
     [](RecordSaverTest& t) {
         if (!t.mounted) {
             // A file-size limit fails writes past it as a full disk does.
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit size{100, RLIM_INFINITY};
             return setrlimit(RLIMIT_FSIZE, &size) == 0;
         }
         std::ofstream filler(t.folder / kFiller, std::ios::binary);
         const std::string block(4096, 'x');
         while (filler.write(block.data(), block.size()) && filler.flush()) {
         }
         return true;
     },
     [](RecordSaverTest& t) {
         if (!t.mounted) {
             const rlimit size{RLIM_INFINITY, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &size);
             std::signal(SIGXFSZ, SIG_DFL);
             return;
         }
         fs::remove(t.folder / kFiller);
     },
     "No space left on device"},
    {"read-only folder",
     [](RecordSaverTest& t) {
         if (t.mounted)
             return ::mount(nullptr, t.folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY,
                            "size=64k") == 0;
         if (geteuid() == 0)
             return false; // root writes into any folder, and no mount is allowed here
         fs::permissions(t.profile.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         return true;
     },
     [](RecordSaverTest& t) {
         if (t.mounted)
             ::mount(nullptr, t.folder.c_str(), nullptr, MS_REMOUNT, "size=64k");
         else
             fs::permissions(t.profile.parent_path(), fs::perms::owner_all);
     },
     "Read-only file system"},
};

TEST_F(RecordSaverTest, TheOldRecordStaysTheFailureIsToldOnceAndTheNextSaveWritesTheRide)
{
    for (const Trouble& t : kTroubles) {
        SCOPED_TRACE(t.name);
        CRecordSaver saver;
        ASSERT_TRUE(saver.Save(RecordWithRide("Old", 5000), info));
        const std::string before = contents(profile);
        boxes.clear();

        if (!t.failing(*this)) {
            t.recover(*this);
            std::printf("[  SKIPPED ] %s: needs root with mount, or a user without it\n", t.name);
            continue;
        }
        const bool first = saver.Save(RecordWithRide("Ana", 6000), info);
        const bool second = saver.Save(RecordWithRide("Bob", 7000), info);
        t.recover(*this);

        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
        EXPECT_EQ(contents(profile), before) << "the stored record changed";
        EXPECT_EQ(std::distance(fs::directory_iterator(profile.parent_path()), fs::directory_iterator()), 1)
            << "a temporary file was left beside the profile";
        ASSERT_EQ(boxes.size(), 1u) << "told once, however often it failed";
        EXPECT_NE(boxes[0].text.find(profile.string()), std::string::npos) << boxes[0].text;
        if (mounted) {
            EXPECT_NE(boxes[0].text.find(t.reasonOnTmpfs), std::string::npos) << boxes[0].text;
        }
        EXPECT_EQ(boxes[0].caption, "game");
        EXPECT_EQ(std::string(Load().ranking[0].name), "Old");

        ASSERT_TRUE(saver.Save(RecordWithRide("Cid", 8000), info));
        EXPECT_EQ(std::string(Load().ranking[0].name), "Cid");
        EXPECT_EQ(boxes.size(), 1u);
    }
}

TEST_F(RecordSaverTest, AFailureAfterASuccessIsToldAgain)
{
    CRecordSaver saver;
    ASSERT_TRUE(saver.Save(RecordWithRide("Old", 5000), info));
    platform::IniFileProfileStore nowhere("", "");
    platform::setProfileStore(&nowhere);
    EXPECT_FALSE(saver.Save(RecordWithRide("Ana", 6000), info));
    platform::setProfileStore(store.get());
    EXPECT_TRUE(saver.Save(RecordWithRide("Bob", 7000), info));
    platform::setProfileStore(&nowhere);
    EXPECT_FALSE(saver.Save(RecordWithRide("Cid", 8000), info));
    platform::setProfileStore(store.get());
    EXPECT_EQ(boxes.size(), 2u);
}

} // namespace
