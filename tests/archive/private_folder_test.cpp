// The private folder: each running copy's subfolder is locked while it runs; the sweep at
// start removes what copies that are gone left (killed, crashed) and nothing of a live copy's
// or of anything it does not own.
#include "platform/private_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class PrivateFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        scratch = fs::temp_directory_path() / ("mgpriv-" + std::to_string(rd()));
        fs::create_directory(scratch);
        base = (scratch / "mgr-test").string();
    }
    void TearDown() override { fs::remove_all(scratch); }

    // A copy that made its folder, wrote a file and was killed before it could clean up.
    std::string folderOfAGoneCopy()
    {
        int pipeFds[2];
        EXPECT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        if (child == 0) {
            auto* folder = new platform::CopyFolder; // never destroyed: the copy dies
            std::string error;
            if (!folder->create(base, &error))
                _exit(1);
            std::ofstream(folder->path() + "/mgrAAAAAA") << "asset";
            [[maybe_unused]] ssize_t n = write(pipeFds[1], folder->path().data(), folder->path().size());
            _exit(0);
        }
        close(pipeFds[1]);
        char buffer[4096] = {};
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer - 1);
        close(pipeFds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_GT(n, 0);
        return std::string(buffer, n > 0 ? size_t(n) : 0);
    }

    fs::path scratch;
    std::string base;
};

TEST_F(PrivateFolder, SweepRemovesWhatGoneCopiesLeftAndKeepsTheLiveOne)
{
    platform::CopyFolder live;
    std::string error;
    ASSERT_TRUE(live.create(base, &error)) << error;
    std::ofstream(live.path() + "/mgrBBBBBB") << "in use";
    const std::string gone = folderOfAGoneCopy();
    ASSERT_TRUE(fs::exists(gone + "/mgrAAAAAA"));
    // A copy killed between making its folder and locking it.
    fs::create_directory(base + "/copy-UNLOCK");
    // What is not a folder of a copy is not the sweep's: a file, and a link to a folder
    // outside whose content must survive.
    std::ofstream(base + "/note.txt") << "kept";
    fs::create_directory(scratch / "outside");
    std::ofstream(scratch / "outside" / "mine") << "kept";
    fs::create_directory_symlink(scratch / "outside", base + "/copy-linked");

    EXPECT_EQ(platform::sweepLeftoverCopies(base), 2);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_FALSE(fs::exists(base + "/copy-UNLOCK"));
    EXPECT_TRUE(fs::exists(live.path() + "/mgrBBBBBB"));
    EXPECT_TRUE(fs::exists(base + "/note.txt"));
    EXPECT_TRUE(fs::exists(scratch / "outside" / "mine"));
    EXPECT_EQ(platform::sweepLeftoverCopies(base), 0) << "a second sweep finds nothing more";

    const std::string path = live.path();
    live.remove();
    EXPECT_FALSE(fs::exists(path));
}

// Everything under root, one line per entry: path, kind, mode, owner, and a file's bytes or a
// link's target. Two listings are equal only when nothing under root has changed.
std::string listing(const fs::path& root)
{
    std::string out;
    std::vector<fs::path> paths{root};
    if (fs::is_directory(fs::symlink_status(root))) {
        for (const auto& entry : fs::recursive_directory_iterator(root))
            paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) {
            out += path.string() + " missing\n";
            continue;
        }
        out += path.string() + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_uid);
        if (S_ISLNK(st.st_mode)) {
            out += " -> " + fs::read_symlink(path).string();
        } else if (S_ISREG(st.st_mode)) {
            std::ifstream in(path, std::ios::binary);
            out += " " + std::string(std::istreambuf_iterator<char>(in), {});
        }
        out += "\n";
    }
    return out;
}

// A tree a player could have: folders with files, and names the game itself would use.
void fillTree(const fs::path& dir)
{
    fs::create_directories(dir / "holiday" / "beach");
    std::ofstream(dir / "holiday" / "beach" / "sea.png") << "sea";
    std::ofstream(dir / "holiday" / "mgrABCDEF") << "not an asset";
    fs::create_directories(dir / "copy-QWERTY");
    std::ofstream(dir / "copy-QWERTY" / "mgrZXCVBN") << "looks like a leftover";
    std::ofstream(dir / "portrait.jpg") << "face";
}

// Makes dir someone else's: it is given to another owner when the test may change owners;
// otherwise the checks are told to count it as another user's.
class OtherOwner {
public:
    explicit OtherOwner(const fs::path& dir)
    {
        if (geteuid() != 0) {
            platform::setForeignFolderForTesting(dir.string());
            return;
        }
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            EXPECT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
        EXPECT_EQ(lchown(dir.c_str(), kNobody, kNobody), 0);
    }
    ~OtherOwner() { platform::setForeignFolderForTesting({}); }
    static constexpr uid_t kNobody = 65534;
};

TEST_F(PrivateFolder, WhatIsNotTheGamesIsLeftAsItIsAndAFreshFolderIsUsed)
{
    struct Case {
        const char* name;
        bool sticky;                                    // the root is a shared temporary folder
        std::function<fs::path(const fs::path&)> prepare; // makes base; returns what must not change
        const char* cause;                              // in the notice; empty: base itself is used
    };
    const Case cases[] = {
        {"a link to a folder of the player's", false,
         [this](const fs::path& b) {
             fillTree(scratch / "Pictures");
             fs::create_directory_symlink(scratch / "Pictures", b);
             return scratch / "Pictures";
         },
         "a symbolic link"},
        {"a link to a folder that is another user's", false,
         [this](const fs::path& b) {
             fillTree(scratch / "theirs");
             fs::create_directory_symlink(scratch / "theirs", b);
             return scratch / "theirs";
         },
         "a symbolic link"},
        {"a file", false,
         [](const fs::path& b) {
             std::ofstream(b) << "a player's notes";
             return b;
         },
         "not a folder"},
        {"another user's folder in a shared temporary folder", true,
         [](const fs::path& b) {
             fs::create_directory(b);
             fillTree(b);
             return b;
         },
         "belongs to another user"},
        {"a missing folder in a shared temporary folder", true,
         [this](const fs::path&) { return scratch / "nothing"; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scratch);
        fs::create_directory(scratch);
        const fs::path root = scratch / "root";
        fs::create_directory(root);
        if (c.sticky)
            fs::permissions(root, fs::perms::all | fs::perms::sticky_bit);
        const fs::path b = root / "mgr-test";
        const fs::path outside = c.prepare(b);
        std::unique_ptr<OtherOwner> other;
        if (std::string(c.name).find("another user") != std::string::npos)
            other = std::make_unique<OtherOwner>(outside);
        const std::string before = listing(outside);

        EXPECT_EQ(platform::sweepLeftoverCopies(b.string()), 0);
        platform::CopyFolder folder;
        std::string error;
        ASSERT_TRUE(folder.create(b.string(), &error)) << error;
        std::ofstream(folder.path() + "/mgrAAAAAA") << "asset";
        const fs::path used = fs::path(folder.path()).parent_path();
        if (*c.cause) {
            EXPECT_NE(folder.notice().find(b.string() + ": " + c.cause), std::string::npos)
                << folder.notice();
            EXPECT_NE(folder.notice().find(used.string()), std::string::npos) << folder.notice();
            EXPECT_EQ(used.parent_path(), root);
            EXPECT_EQ(used.filename().string().rfind("mgr-test-", 0), 0u) << used;
        } else {
            EXPECT_EQ(folder.notice(), "");
            EXPECT_EQ(used, b);
        }
        struct stat st {};
        ASSERT_EQ(lstat(used.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, geteuid());
        folder.remove();
        EXPECT_FALSE(fs::exists(used)) << "the fresh folder goes with the copy";
        EXPECT_EQ(platform::sweepLeftoverCopies(b.string()), 0);
        EXPECT_EQ(listing(outside), before);
    }
}

TEST_F(PrivateFolder, OursButOpenToOthersIsShutBeforeItIsSwept)
{
    fs::create_directory(base);
    fillTree(base);
    fs::create_directory(scratch / "outside");
    fillTree(scratch / "outside");
    fs::create_directory_symlink(scratch / "outside", base + "/copy-LINKED");
    fs::create_directory(base + "/copy-UNLOCK");
    std::ofstream(base + "/copy-UNLOCK/mgrAAAAAA") << "left by a killed copy";
    std::ofstream(base + "/copy-UNLOCK/photo.png") << "not the game's";
    fs::permissions(base, fs::perms::all);
    const std::string outsideBefore = listing(scratch / "outside");

    EXPECT_EQ(platform::sweepLeftoverCopies(base), 1) << "copy-QWERTY has no lock: a gone copy's";
    struct stat st {};
    ASSERT_EQ(lstat(base.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(listing(scratch / "outside"), outsideBefore);
    EXPECT_TRUE(fs::is_symlink(base + "/copy-LINKED"));
    EXPECT_TRUE(fs::exists(base + "/holiday/beach/sea.png")) << "not a copy's folder";
    EXPECT_TRUE(fs::exists(base + "/copy-UNLOCK/photo.png")) << "only the game's files go";
    EXPECT_FALSE(fs::exists(base + "/copy-UNLOCK/mgrAAAAAA"));
    EXPECT_FALSE(fs::exists(base + "/copy-QWERTY"));

    platform::CopyFolder folder;
    std::string error;
    ASSERT_TRUE(folder.create(base, &error)) << error;
    EXPECT_EQ(folder.notice(), "") << "a folder of ours is used once it is shut";
    EXPECT_EQ(fs::path(folder.path()).parent_path(), fs::path(base));
}

TEST_F(PrivateFolder, FreshFoldersOfGoneCopiesAreSweptToo)
{
    fs::create_directory_symlink(scratch, base);
    const std::string gone = folderOfAGoneCopy();
    const fs::path fresh = fs::path(gone).parent_path();
    ASSERT_EQ(fresh.filename().string().rfind("mgr-test-", 0), 0u) << gone;
    ASSERT_TRUE(fs::exists(gone + "/mgrAAAAAA"));
    EXPECT_EQ(platform::sweepLeftoverCopies(base), 1);
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_TRUE(fs::is_symlink(base));
}

TEST_F(PrivateFolder, LiesInTheUsersRuntimeFolderWhenThereIsOne)
{
    const std::string runtime = (scratch / "run").string();
    fs::create_directory(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(platform::privateFolderPath(), runtime + "/mgr-" + std::to_string(geteuid()));
    setenv("XDG_RUNTIME_DIR", (scratch / "missing").c_str(), 1);
    setenv("TMPDIR", scratch.c_str(), 1);
    EXPECT_EQ(platform::privateFolderPath(), scratch.string() + "/mgr-" + std::to_string(geteuid()));
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("TMPDIR");
}

} // namespace
