#include "media/bitmap_object.h"

#include "framework/mg_context.h"
#include "framework/mg_services.h"
#include "media/bmp_reader.h"
#include "media/dd_bitmap.h"
#include "media/display.h"
#include "platform/surface.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct BitmapObject {
    std::unique_ptr<platform::Surface> surface; // none while not loaded or after a release
    std::string name;                           // empty: a free entry
    uint32_t colorKey = 0;                      // 0: own reader; else the RGB matched
    std::vector<uint8_t> keyedRows;             // per sheet row: 1 when it holds a key pixel;
                                                // empty while unknown
    std::vector<uint32_t> keyedBefore;          // per sheet row and one more: the keyed rows
                                                // above it, so that opacity is one subtraction
    std::vector<platform::RowSpan> rowSpans;    // per sheet row: where its other pixels lie
    std::vector<uint32_t> runStart;             // per sheet row and one more: its first run
    std::vector<platform::RowSpan> runs;        // the rows' runs of pixels that are not the key
    std::vector<platform::RowSpan> widestRuns;  // per sheet row: its widest run
    uint32_t generation = 0;                    // moves on whenever the pixels may change
};

BitmapObject g_objects[kBitmapObjectCount];

bool inRange(int index) { return index >= 0 && index < kBitmapObjectCount; }

bool tooLong(const char* name) { return std::strlen(name) >= size_t(kObjectNameSize); }

// Which rows of a freshly loaded sheet hold transparent pixels, and between which columns
// each row's other pixels lie; done once per load, so that the sprite list can tell at once
// whether a sprite hides all under it, and the blitter can pass a sprite's transparent ends by.
void scanRows(const platform::Surface& surface, BitmapObject& entry)
{
    const int w = surface.width(), h = surface.height();
    entry.keyedRows.assign(size_t(h), 0);
    entry.keyedBefore.assign(size_t(h) + 1, 0);
    entry.rowSpans.assign(size_t(h), platform::RowSpan{0, w});
    entry.runStart.assign(size_t(h) + 1, 0);
    entry.runs.clear();
    entry.widestRuns.assign(size_t(h), platform::RowSpan{0, w});
    if (!surface.hasColorKey())
        return;
    const uint32_t key = surface.colorKey();
    for (int y = 0; y < h; ++y) {
        entry.runStart[size_t(y)] = uint32_t(entry.runs.size());
        int first = w, end = 0;
        for (int x = 0; x < w; ++x) {
            if (surface.pixel(x, y) == key) {
                entry.keyedRows[size_t(y)] = 1;
                continue;
            }
            first = std::min(first, x);
            if (end == x && entry.runs.size() > entry.runStart[size_t(y)])
                entry.runs.back().end = x + 1; // the run goes on
            else
                entry.runs.push_back({x, x + 1});
            end = x + 1;
        }
        entry.rowSpans[size_t(y)] =
            first < end ? platform::RowSpan{first, end} : platform::RowSpan{0, 0};
        platform::RowSpan widest{0, 0};
        for (uint32_t i = entry.runStart[size_t(y)]; i < entry.runs.size(); ++i) {
            if (entry.runs[i].end - entry.runs[i].first > widest.end - widest.first)
                widest = entry.runs[i];
        }
        entry.widestRuns[size_t(y)] = widest;
    }
    entry.runStart[size_t(h)] = uint32_t(entry.runs.size());
    for (int y = 0; y < h; ++y)
        entry.keyedBefore[size_t(y) + 1] = entry.keyedBefore[size_t(y)] + entry.keyedRows[size_t(y)];
}

// Every load ends here: the entry takes the surface and its key.
void takeSurface(BitmapObject& entry, std::unique_ptr<platform::Surface> surface, uint32_t key)
{
    scanRows(*surface, entry);
    entry.surface = std::move(surface);
    entry.colorKey = key;
    ++entry.generation;
}

// The own reader's surfaces key pixel value 0.
void keyOwnSurface(BitmapObject& entry, std::unique_ptr<platform::Surface> surface)
{
    surface->setColorKey(0);
    takeSurface(entry, std::move(surface), 0);
}

void dropSurface(BitmapObject& entry)
{
    entry.surface.reset();
    entry.keyedRows.clear();
    entry.keyedBefore.clear();
    entry.rowSpans.clear();
    entry.runStart.clear();
    entry.runs.clear();
    entry.widestRuns.clear();
    ++entry.generation;
}

} // namespace

int klLoadObject(const char* name)
{
    if (!name)
        name = "";
    if (tooLong(name))
        return mgErrorReport("klLoadObject", "too long object name");
    int index = 1;
    while (index < kBitmapObjectCount && !g_objects[index].name.empty())
        ++index;
    if (index == kBitmapObjectCount)
        return mgErrorReport("klLoadObject", "object table over flow");
    BitmapObject& entry = g_objects[index];
    entry.name = name;
    if (auto surface = klDrawBMPToDirectDrawSurface(name)) {
        keyOwnSurface(entry, std::move(surface));
        return index;
    }
    if (auto surface = ddloadbitmap(klDrawDevice(), name, 0, 0)) {
        ddsetcolorkey(surface.get(), kRgbMagenta);
        takeSurface(entry, std::move(surface), kRgbMagenta);
        return index;
    }
    return mgErrorReport("klLoadObject", "can't read bitmap file");
}

int klDrawSwapObject(const char* name, int index)
{
    if (!name)
        name = "";
    if (tooLong(name))
        return mgErrorReport("klDrawSwapObject", "too long object name");
    if (!inRange(index)) {
        mgDebugPrint("klDrawSwapObject: no object %d\n", index);
        return 0;
    }
    BitmapObject& entry = g_objects[index];
    const std::string path = name; // the name may be the entry's own
    mgDebugPrint("release\n");
    dropSurface(entry);
    mgDebugPrint("make filename\n");
    entry.name = path;
    const uint32_t previousKey = entry.colorKey;
    mgDebugPrint("load %s\n", path.c_str());
    if (auto surface = klDrawBMPToDirectDrawSurface(path.c_str())) {
        keyOwnSurface(entry, std::move(surface));
    } else {
        mgDebugPrint("klDrawBMPToDirectDrawSurface fail\n");
        auto fallback = ddloadbitmap(klDrawDevice(), path.c_str(), 0, 0);
        mgDebugPrint("reading %s %dbit\n", path.c_str(), int(g_mg.displayBits));
        if (!fallback) {
            mgDebugPrint("ddloadbitmap failed\n");
            return mgErrorReport("klDrawSwapObject", "can't read bitmap file");
        }
        ddsetcolorkey(fallback.get(), previousKey);
        takeSurface(entry, std::move(fallback), previousKey);
    }
    mgDebugPrint("ddswap complete %s\n", entry.name.c_str());
    return 1;
}

int klDrawRestoreObject(int index)
{
    if (g_mg.displayLost || !inRange(index))
        return 1;
    BitmapObject& entry = g_objects[index];
    if (entry.name.empty())
        return 1;
    mgDebugPrint("read %d:%s\n", index, entry.name.c_str());
    if (entry.surface)
        entry.surface->restore();
    const std::string name = entry.name;
    klDrawSwapObject(name.c_str(), index);
    return 1;
}

platform::Surface* klObjectSurface(int index)
{
    if (index <= 0 || index >= kBitmapObjectCount)
        return nullptr;
    return g_objects[index].surface.get();
}

const char* klObjectName(int index) { return inRange(index) ? g_objects[index].name.c_str() : ""; }

uint32_t klObjectColorKey(int index) { return inRange(index) ? g_objects[index].colorKey : 0; }

void klObjectTableReset()
{
    for (BitmapObject& entry : g_objects) {
        const uint32_t generation = entry.generation;
        entry = BitmapObject{};
        entry.generation = generation + 1;
    }
}

void klObjectReleaseSurfaces()
{
    for (BitmapObject& entry : g_objects)
        dropSurface(entry);
}

bool klObjectRowsOpaque(int index, int top, int bottom)
{
    if (index <= 0 || index >= kBitmapObjectCount)
        return false;
    const BitmapObject& entry = g_objects[index];
    if (!entry.surface || top < 0 || bottom >= int(entry.keyedBefore.size()) || top >= bottom)
        return false;
    return entry.keyedBefore[size_t(bottom)] == entry.keyedBefore[size_t(top)];
}

void klObjectPixelsChanged(int index)
{
    if (inRange(index)) {
        g_objects[index].keyedRows.clear();
        g_objects[index].keyedBefore.clear();
        g_objects[index].rowSpans.clear();
        g_objects[index].runStart.clear();
        g_objects[index].runs.clear();
        g_objects[index].widestRuns.clear();
        ++g_objects[index].generation;
    }
}

const uint8_t* klObjectKeyedRows(int index)
{
    if (index <= 0 || index >= kBitmapObjectCount)
        return nullptr;
    const BitmapObject& entry = g_objects[index];
    return entry.surface && !entry.keyedRows.empty() ? entry.keyedRows.data() : nullptr;
}

const platform::RowSpan* klObjectRowSpans(int index)
{
    if (index <= 0 || index >= kBitmapObjectCount)
        return nullptr;
    const BitmapObject& entry = g_objects[index];
    return entry.surface && !entry.rowSpans.empty() ? entry.rowSpans.data() : nullptr;
}

platform::RowRuns klObjectRowRuns(int index)
{
    if (index <= 0 || index >= kBitmapObjectCount)
        return {};
    const BitmapObject& entry = g_objects[index];
    if (!entry.surface || entry.runStart.empty())
        return {};
    return {entry.runStart.data(), entry.runs.data()};
}

const platform::RowSpan* klObjectWidestRuns(int index)
{
    if (index <= 0 || index >= kBitmapObjectCount)
        return nullptr;
    const BitmapObject& entry = g_objects[index];
    return entry.surface && !entry.widestRuns.empty() ? entry.widestRuns.data() : nullptr;
}

uint32_t klObjectGeneration(int index) { return inRange(index) ? g_objects[index].generation : 0; }
