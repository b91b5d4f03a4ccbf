/*
 * Keeps two parallel tables of the 256 colours, the entries themselves and their 0xFFRRGGBB forms,
 * both written through setEntry so that they agree. A reset lays the static colours around black
 * free entries; a realisation then overwrites only the free ones and calls the listener if any of
 * them changed. Both raise the generation, even when no colour differs.
 */
#include "platform/system_palette.h"

namespace platform {
namespace {

// The twenty colours every 8-bit screen keeps: ten at the bottom, ten at the top.
constexpr PaletteEntry kStaticLow[10] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0},
};
constexpr PaletteEntry kStaticHigh[10] = {
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},
    {0, 255, 0, 0},     {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},
    {0, 255, 255, 0},   {255, 255, 255, 0},
};

} // namespace

void SystemPalette::setEntry(int index, const PaletteEntry& entry)
{
    m_entries[size_t(index)] = entry;
    m_argb[size_t(index)] = 0xFF000000u | uint32_t(entry.red) << 16 | uint32_t(entry.green) << 8
        | entry.blue;
}

void SystemPalette::reset()
{
    ++m_generation;
    for (int i = 0; i < kPaletteSize; ++i)
        setEntry(i, PaletteEntry{});
    for (int i = 0; i < 10; ++i) {
        setEntry(i, kStaticLow[i]);
        // The high colours start at 245 + 1 = 246, so i = 9 lands on 255, the last entry.
        setEntry(kLastFreeEntry + 1 + i, kStaticHigh[i]);
    }
}

void SystemPalette::realize(const LogicalPalette& palette, const void* realizedBy)
{
    ++m_generation;
    bool changed = false;
    for (int i = kFirstFreeEntry; i <= kLastFreeEntry; ++i) {
        PaletteEntry e = palette.entries[size_t(i)];
        // Stored entries carry no flags, so a flag left in here would make an unchanged colour
        // count as a change.
        e.flags = 0;
        changed = changed || !(e == m_entries[size_t(i)]);
        setEntry(i, e);
    }
    // Realising what the screen shows already tells nobody: a window that answers the message
    // by realising its palette again ends the exchange there.
    if (changed && m_listener)
        m_listener(realizedBy);
}

uint8_t SystemPalette::nearestIndex(uint8_t red, uint8_t green, uint8_t blue) const
{
    int best = 0;
    // Above the largest possible distance, 3 * 255 * 255 = 195075, so entry 0 always replaces it.
    int bestDistance = 1 << 30;
    for (int i = 0; i < kPaletteSize; ++i) {
        const PaletteEntry& e = m_entries[size_t(i)];
        const int dr = int(e.red) - red, dg = int(e.green) - green, db = int(e.blue) - blue;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return uint8_t(best);
}

SystemPalette& systemPalette()
{
    static SystemPalette palette;
    return palette;
}

} // namespace platform
