// The private folder: each running copy's subfolder is locked while it runs; the sweep at
// start removes what copies that are gone left (killed, crashed) and nothing of a live copy's
// or of anything it does not own.
#include "platform/private_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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
    fs::create_directory(base + "/copy-unlocked");
    // What is not a folder of a copy is not the sweep's: a file, and a link to a folder
    // outside whose content must survive.
    std::ofstream(base + "/note.txt") << "kept";
    fs::create_directory(scratch / "outside");
    std::ofstream(scratch / "outside" / "mine") << "kept";
    fs::create_directory_symlink(scratch / "outside", base + "/copy-link");

    EXPECT_EQ(platform::sweepLeftoverCopies(base), 2);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_FALSE(fs::exists(base + "/copy-unlocked"));
    EXPECT_TRUE(fs::exists(live.path() + "/mgrBBBBBB"));
    EXPECT_TRUE(fs::exists(base + "/note.txt"));
    EXPECT_TRUE(fs::exists(scratch / "outside" / "mine"));
    EXPECT_EQ(platform::sweepLeftoverCopies(base), 0) << "a second sweep finds nothing more";

    const std::string path = live.path();
    live.remove();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(PrivateFolder, IsMadeOwnerOnlyAndRefusedWhenItIsNotPrivate)
{
    {
        platform::CopyFolder folder;
        std::string error;
        ASSERT_TRUE(folder.create(base, &error)) << error;
        struct stat st {};
        ASSERT_EQ(lstat(base.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    struct Case {
        const char* name;
        std::function<void(const std::string&)> prepare;
    };
    const Case cases[] = {
        {"open to others", [](const std::string& b) { fs::permissions(b, fs::perms::all); }},
        {"a link to another folder",
         [this](const std::string& b) {
             fs::remove_all(b);
             fs::create_directory(scratch / "elsewhere");
             fs::create_directory_symlink(scratch / "elsewhere", b);
         }},
        {"a file", [](const std::string& b) {
             fs::remove_all(b);
             std::ofstream(b) << "x";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(base);
        fs::remove_all(scratch / "elsewhere");
        fs::create_directory(base, scratch);
        fs::permissions(base, fs::perms::owner_all);
        c.prepare(base);
        platform::CopyFolder folder;
        std::string error;
        EXPECT_FALSE(folder.create(base, &error));
        EXPECT_EQ(error.rfind(base + ": ", 0), 0u) << error;
        EXPECT_TRUE(folder.path().empty());
    }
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
