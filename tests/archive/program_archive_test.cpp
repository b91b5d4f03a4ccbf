// The archive compiled into the program (":/pack/999"): extracted as the frame extracts it,
// it holds the nine entries in their fixed order, each file equal to its committed asset.
#include "app/casset_archive.h"

#include "mg_resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ProgramArchive, HoldsTheNineEntriesInOrder)
{
    ASSERT_TRUE(mgResourcesPresent());
    struct Expected {
        const char* name;
        const char* file;
    };
    const Expected expected[] = {
        {"READY.WAV", "ready.wav"}, {"GO.WAV", "go.wav"},       {"PU.WAV", "pu.wav"},
        {"bg.bmp", "bg.bmp"},       {"cow.bmp", "cow.bmp"},     {"parts.bmp", "parts.bmp"},
        {"cow1.wav", "cow1.wav"},   {"miron.bmp", "miron.bmp"}, {"Bgm.wav", "Bgm.wav"},
    };
    std::vector<std::string> paths;
    {
        CAssetArchive archive;
        ASSERT_EQ(archive.Extract(999), 1);
        ASSERT_EQ(archive.Entries().size(), 9u);
        for (size_t i = 0; i < 9; ++i) {
            const AssetEntry& e = *archive.Entries()[i];
            EXPECT_EQ(e.name, expected[i].name);
            EXPECT_EQ(contents(e.path), contents(std::filesystem::path(MG_ASSET_DIR) / expected[i].file))
                << e.name;
            paths.push_back(e.path);
        }
        // The game asks in lower case.
        for (const char* name : {"bgm.wav", "pu.wav", "ready.wav", "go.wav", "cow1.wav", "bg.bmp"})
            EXPECT_NE(archive.Find(name), nullptr) << name;
    }
    for (const std::string& p : paths)
        EXPECT_FALSE(std::filesystem::exists(p)) << p << " remains";
}

} // namespace
