// The asset archive as the program carries it: the resource ":/pack/999" in an executable
// linked with mg_resources, holding the nine committed files in the fixed order.
#include "asset_files.h"
#include "mg_resources.h"

#include <QResource>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AssetArchive, IsEmbeddedUncompressedAndHoldsTheNineFilesInOrder) {
    ASSERT_TRUE(mgResourcesPresent());
    QResource resource(QString::fromLatin1(kMgArchiveResource));
    ASSERT_TRUE(resource.isValid());
    // The program reads the archive straight from the resource memory.
    ASSERT_EQ(resource.compressionAlgorithm(), QResource::NoCompression);
    const auto* p = reinterpret_cast<const uint8_t*>(resource.data());
    const std::vector<uint8_t> bytes(p, p + resource.size());

    const std::pair<const char*, const char*> entries[] = {
        {"READY.WAV", "ready.wav"}, {"GO.WAV", "go.wav"},       {"PU.WAV", "pu.wav"},
        {"bg.bmp", "bg.bmp"},       {"cow.bmp", "cow.bmp"},     {"parts.bmp", "parts.bmp"},
        {"cow1.wav", "cow1.wav"},   {"miron.bmp", "miron.bmp"}, {"Bgm.wav", "Bgm.wav"}};
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(assettest::le32(bytes, 0), 0x54549022u);
    ASSERT_EQ(assettest::le32(bytes, 4), 9u);
    size_t at = 8;
    std::vector<uint32_t> sizes;
    for (const auto& [name, file] : entries) {
        SCOPED_TRACE(name);
        ASSERT_LE(at + 12, bytes.size());
        EXPECT_EQ(assettest::le32(bytes, at), 0x98982133u);
        const uint32_t nameLength = assettest::le32(bytes, at + 4);
        sizes.push_back(assettest::le32(bytes, at + 8));
        ASSERT_LE(at + 12 + nameLength, bytes.size());
        // The name has no terminator: the next entry's magic follows at once.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + at + 12), nameLength), name);
        at += 12 + nameLength;
    }
    size_t i = 0;
    for (const auto& [name, file] : entries) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> committed = assettest::resourceBytes(std::string("assets/") + file);
        ASSERT_FALSE(committed.empty()) << file;
        ASSERT_EQ(sizes[i], committed.size()) << name;
        ASSERT_LE(at + sizes[i], bytes.size());
        EXPECT_TRUE(std::equal(committed.begin(), committed.end(), bytes.begin() + long(at))) << name << " differs";
        at += sizes[i++];
    }
    EXPECT_EQ(at, bytes.size()) << "the archive ends right after the last entry's data";
}

} // namespace
