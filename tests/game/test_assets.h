// test_assets.h -- sheets and sounds that the game can load, written into a temporary folder:
// 8-bit BMPs of the designed sizes with a plain pattern, and tiny 8-bit PCM WAVs whose
// sample counts tell them apart. For the rules and timings, where the art does not matter.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace mediatest {
class TempDir;
}

namespace gametest {

struct SheetSize {
    const char* name;
    int height; // every sheet is 400 pixels wide
};
inline constexpr SheetSize kSheetSizes[] = {
    {"bg.bmp", 1050}, {"miron.bmp", 708}, {"cow.bmp", 1959}, {"parts.bmp", 599}};

// Sound file names and their sample counts (distinct, so that a buffer knows its sound).
struct SoundSize {
    const char* name;
    int samples;
};
inline constexpr SoundSize kSoundSizes[] = {
    {"bgm.wav", 1001}, {"pu.wav", 1002}, {"ready.wav", 1003}, {"go.wav", 1004},
    {"cow1.wav", 1005}};

// The sound name of a buffer of that many samples, or "?".
std::string SoundNameForSize(size_t samples);

// Writes an 8-bit BMP, 400 wide, whose pixel (x, y) has index 1 + (x + y) % 255.
void WriteTestSheet(const std::string& path, int height);

// Writes an 8-bit mono PCM WAV at 22050 samples per second.
void WriteTestWave(const std::string& path, int samples);

// A fresh folder holding every sheet and sound; asset name -> path. Deleted with the object.
class TestAssetFolder {
public:
    TestAssetFolder();
    ~TestAssetFolder();
    TestAssetFolder(const TestAssetFolder&) = delete;
    TestAssetFolder& operator=(const TestAssetFolder&) = delete;

    const std::map<std::string, std::string>& paths() const { return m_paths; }

private:
    std::unique_ptr<mediatest::TempDir> m_folder;
    std::map<std::string, std::string> m_paths;
};

} // namespace gametest
