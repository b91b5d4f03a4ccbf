#include "media/palette.h"

#include "framework/mg_context.h"
#include "framework/mg_services.h"
#include "media/display.h"
#include "media/file_bytes.h"
#include "media/media_types.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Held whole, whatever its length: a cut path would name another file.
std::string g_paletteFile;
platform::LogicalPalette g_record;
std::unique_ptr<MgPalette> g_gamePalette;

std::FILE* openPaletteFile(const std::string& path)
{
    if (std::FILE* f = std::fopen(path.c_str(), "rb"))
        return f;
    // The same name in the parent directory; only a relative name has one.
    if (!path.empty() && path[0] != '/')
        return std::fopen(("../" + path).c_str(), "rb");
    return nullptr;
}

} // namespace

int klDrawLoadPalette(const char* path)
{
    g_paletteFile = path ? path : "";
    if (g_mg.displayBits != 8)
        return 1;
    mgDebugPrint("GetPal\n");
    std::FILE* file = openPaletteFile(g_paletteFile);
    if (!file)
        return 0;
    uint8_t head[kBmpTableEnd];
    const size_t got = mgReadFileHead(file, sizeof head, head);
    std::fclose(file);
    if (got < kBmpFileHeaderSize + kBmpInfoHeaderSize)
        return 0;
    if (mgLe16(head + kBmpFileHeaderSize + 14) != 8 || got < kBmpTableEnd)
        return 0;
    MgColorTableEntry table[256];
    std::memcpy(table, head + kBmpFileHeaderSize + kBmpInfoHeaderSize, sizeof table);
    // The window shows black while the palette changes.
    klDrawClear();
    klDrawPresent();
    klDrawFlushPalette();
    klDrawMakePalette(table);
    klDrawRealizePalette();
    return 1;
}

int klDrawReloadPalette()
{
    if (g_paletteFile.empty())
        return 1;
    const std::string path = g_paletteFile;
    return klDrawLoadPalette(path.c_str());
}

void klDrawMakePalette(const MgColorTableEntry* table)
{
    g_record.version = 0x300;
    g_record.entries = platform::systemPalette().entries();
    for (int i = platform::kFirstFreeEntry; i <= platform::kLastFreeEntry; ++i) {
        const MgColorTableEntry& c = table[i];
        g_record.entries[size_t(i)] = {c.red, c.green, c.blue, platform::kPaletteNoCollapse};
    }
    auto made = std::make_unique<MgPalette>();
    made->logical = g_record;
    g_gamePalette = std::move(made);
    g_mg.palette = g_gamePalette.get();
}

void klDrawFlushPalette()
{
    // Clearing the free entries first lets the next realisation give the game's entries
    // 10..245 the system entries of the same numbers, which the raw indices rely on.
    platform::LogicalPalette black;
    for (auto& e : black.entries)
        e = {0, 0, 0, platform::kPaletteNoCollapse};
    platform::systemPalette().realize(black);
}

void klDrawRealizePalette()
{
    if (g_mg.palette)
        platform::systemPalette().realize(g_mg.palette->logical, g_mg.hWnd);
}

const std::string& klDrawPaletteFile() { return g_paletteFile; }

void klPaletteForgetFile() { g_paletteFile.clear(); }
