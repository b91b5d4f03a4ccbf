// Composes a frame like the game's into a 32-bit back surface and presents it into an
// offscreen picture: three 400-pixel background panels, the title picture, a 216 x 195 bull,
// the rider, thirty rope dots, eight digit sprites, a stretched caption and the pointer; and
// the same while riding, without the title picture and with the strip scrolling.
// The sheets are the committed ones when present, else generated ones of the same sizes.
// Google Benchmark reports the frame; the last lines give the median of single frames timed
// one by one and the allocations made while composing them (the goal: none).
#include "framework/mg_context.h"
#include "media/bitmap_object.h"
#include "media/display.h"
#include "media/draw_init.h"
#include "media/sprite.h"
#include "platform/picture_window.h"
#include "platform/surface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <span>
#include <vector>

namespace {

std::atomic<long> g_allocations{0};

// The picture the view presents: the surface taken into 0xAARRGGBB memory in one pass, as
// the view takes it into the window system's backing store.
class OffscreenPicture : public platform::PictureWindow {
public:
    OffscreenPicture() : m_pixels(400 * 300) {}
    platform::Point clientOriginOnScreen() const override { return {0, 0}; }
    // MG_BENCH_DEPTH=16 (8, 24) composes at another screen depth; the goal is set at 32.
    int screenDepth() const override
    {
        const char* depth = std::getenv("MG_BENCH_DEPTH");
        return depth ? std::atoi(depth) : 32;
    }
    bool showPicture(const platform::Surface& picture, const uint32_t* palette,
                     std::span<const platform::Rect>) override
    {
        platform::convertToArgb(picture, m_pixels.data(), 400, palette);
        return true;
    }
    void destroy() override {}
    uint32_t at(int x, int y) const { return m_pixels[size_t(y) * 400 + size_t(x)]; }

private:
    std::vector<uint32_t> m_pixels;
};

// A generated 8-bit sheet: shapes of colour on index 0 (transparent), as sprite sheets are.
std::vector<uint8_t> generatedSheet(int height, bool opaque)
{
    constexpr int w = 400;
    std::vector<uint8_t> b(1078 + size_t(w) * size_t(height), 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(10, 1078);
    put32(14, 40);
    put32(18, w);
    put32(22, uint32_t(height));
    b[26] = 1;
    b[28] = 8;
    for (int i = 0; i < 256; ++i)
        put32(54 + 4 * size_t(i), uint32_t(i) * 0x00010307u);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = opaque || ((x / 23 + y / 17) % 3 != 0);
            b[1078 + size_t(y) * w + size_t(x)] = inside ? uint8_t(10 + (x + y) % 236) : 0;
        }
    return b;
}

std::string sheetPath(const char* name, int height, bool opaque, const std::filesystem::path& tmp)
{
    const std::filesystem::path real = std::filesystem::path(MG_ASSET_DIR) / name;
    if (std::filesystem::exists(real))
        return real.string();
    const auto path = tmp / name;
    const std::vector<uint8_t> bytes = generatedSheet(height, opaque);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
    return path.string();
}

OffscreenPicture g_picture;
SpriteNode* g_panels[3] = {};
SpriteNode* g_title = nullptr;

// Builds the display and the scene once.
bool buildScene()
{
    g_mg.hWnd = &g_picture;
    if (klDrawInit(400, 300, 8) != 1)
        return false;
    const auto tmp = std::filesystem::temp_directory_path() / "mg-compose-bench";
    std::filesystem::create_directories(tmp);
    const int bg = klLoadObject(sheetPath("bg.bmp", 1050, true, tmp).c_str());
    const int miron = klLoadObject(sheetPath("miron.bmp", 708, false, tmp).c_str());
    const int cow = klLoadObject(sheetPath("cow.bmp", 1959, false, tmp).c_str());
    const int parts = klLoadObject(sheetPath("parts.bmp", 599, false, tmp).c_str());
    std::filesystem::remove_all(tmp);
    if (!bg || !miron || !cow || !parts)
        return false;
    klSpriteInit();
    // The strip at scroll 450 with the shake: panel 1 at -50, panel 2 at 350, panel 0 at 750.
    const int panelX[3] = {750, -50, 350};
    for (int i = 0; i < 3; ++i)
        g_panels[i] =
            klSpriteAddPlain(1, bg, {0, 350 * i, 400, 350 * i + 350}, panelX[i], -25, true);
    klSpriteAddPlain(11, cow, {0, 196 * 3, 216, 196 * 3 + 195}, 92, 88, true);
    for (int i = 0; i < 30; ++i)
        klSpriteAddPlain(30, cow, {94, 1302, 97, 1305}, 150 + i * 3, 120 + (i * i) % 40, true);
    klSpriteAddPlain(31, miron, {0, 0, 71, 120}, 175, 80, true);
    SpriteNode* caption = klSpriteAddPlain(6001, parts, {0, 369, 364, 425}, 36, 118, true);
    caption->stretch = 1;
    caption->right = 36 + 327; // 0.9 x 364
    caption->bottom = 118 + 50;
    for (int i = 0; i < 3; ++i)
        klSpriteAddPlain(8001, parts, {34 * i, 301, 34 * i + 33, 338}, 76 + 34 * i, 1, true);
    klSpriteAddPlain(8001, parts, {270, 339, 278, 368}, 178, 8, true);
    for (int i = 0; i < 3; ++i)
        klSpriteAddPlain(8001, parts, {27 * i, 339, 27 * i + 26, 368}, 186 + 27 * i, 8, true);
    klSpriteAddPlain(8001, parts, {278, 339, 334, 368}, 267, 8, true);
    g_title = klSpriteAddPlain(9001, parts, {0, 0, 400, 300}, 0, 0, true);
    klSpriteAddPlain(10001, parts, {0, 483, 16, 499}, 200, 150, true);
    return true;
}

void composeFrame()
{
    klSpriteDrawAll();
    klDrawPresent();
}

void BM_ComposeAndPresentFrame(benchmark::State& state)
{
    for (auto _ : state) {
        composeFrame();
        benchmark::DoNotOptimize(g_picture.at(200, 150));
    }
}
BENCHMARK(BM_ComposeAndPresentFrame)->Unit(benchmark::kMillisecond);

// The two halves apart, to see where a frame's time goes.
void BM_DrawSpritesOnly(benchmark::State& state)
{
    for (auto _ : state)
        klSpriteDrawAll();
}
BENCHMARK(BM_DrawSpritesOnly)->Unit(benchmark::kMillisecond);

// A riding frame's drawing: no title picture, the strip scrolling on a pixel a frame, as it
// does while riding, so that every frame is drawn whole. (The game composes into memory the
// window system reads, so its present copies nothing.)
void BM_DrawRidingSprites(benchmark::State& state)
{
    g_title->visible = 0;
    int scroll = 0;
    for (auto _ : state) {
        scroll = (scroll + 1) % 1200;
        for (int i = 0; i < 3; ++i)
            g_panels[i]->x = (400 * i - scroll + 1600) % 1200 - 400;
        klSpriteDrawAll();
        benchmark::DoNotOptimize(klDrawBackSurface()->pixels());
    }
    g_title->visible = 1;
}
BENCHMARK(BM_DrawRidingSprites)->Unit(benchmark::kMicrosecond);

void BM_PresentOnly(benchmark::State& state)
{
    for (auto _ : state) {
        klDrawPresent();
        benchmark::DoNotOptimize(g_picture.at(200, 150));
    }
}
BENCHMARK(BM_PresentOnly)->Unit(benchmark::kMillisecond);

} // namespace

// Counts every allocation of the process; only the frames' count is reported.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

int main(int argc, char** argv)
{
    if (!buildScene()) {
        std::fprintf(stderr, "compose bench: the scene could not be built\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    constexpr int kFrames = 3000;
    std::vector<double> ms(kFrames);
    for (int i = 0; i < 50; ++i)
        composeFrame();
    const long before = g_allocations.load();
    for (int i = 0; i < kFrames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        composeFrame();
        const auto t1 = std::chrono::steady_clock::now();
        ms[size_t(i)] = std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
    const long allocations = g_allocations.load() - before;
    std::nth_element(ms.begin(), ms.begin() + kFrames / 2, ms.end());
    std::printf("allocations per frame: %.3f\n", double(allocations) / kFrames);
    std::printf("median ms per frame: %.4f\n", ms[size_t(kFrames / 2)]);
    return 0;
}
