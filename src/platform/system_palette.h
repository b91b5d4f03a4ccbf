// system_palette.h -- the emulated system palette of an 8-bit screen: twenty static colours
// at entries 0-9 and 246-255 that never change, and entries 10-245 that a realised logical
// palette fills. The only place where 8-bit pixel values turn into colours (present, and the
// nearest-colour match of the fallback bitmap reader).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

inline constexpr int kPaletteSize = 256;
inline constexpr int kFirstFreeEntry = 10;  // entries 10..245 belong to realised palettes
inline constexpr int kLastFreeEntry = 245;
inline constexpr uint8_t kPaletteNoCollapse = 0x04; // entry flag: take a system entry of its own

struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

struct LogicalPalette {
    uint16_t version = 0x300;
    std::array<PaletteEntry, kPaletteSize> entries{};
};

class SystemPalette {
public:
    SystemPalette() { reset(); }

    // Static colours in place, the free entries black (the state of a fresh screen).
    void reset();

    // Foreground realisation: the logical palette's entries 10..245 take the system entries
    // of the same numbers; the static entries stay. Called on the picture window's palette
    // messages and by the palette loader; `realizedBy` names the window whose palette it is
    // (nullptr: the screen's). A realisation that changes an entry tells the listener.
    void realize(const LogicalPalette& palette, const void* realizedBy = nullptr);

    // The window system's palette-changed message: called after a realisation changed the
    // system palette, with the window that made it. Empty: nobody listens.
    using ChangeListener = std::function<void(const void* realizedBy)>;
    void setChangeListener(ChangeListener listener) { m_listener = std::move(listener); }

    const std::array<PaletteEntry, kPaletteSize>& entries() const { return m_entries; }

    // 256 entries as 0xFFRRGGBB, for presenting 8-bit surfaces.
    const uint32_t* argb() const { return m_argb.data(); }

    // The entry whose colour lies nearest (squared distance; the lowest index on ties).
    uint8_t nearestIndex(uint8_t red, uint8_t green, uint8_t blue) const;

    // Moves on with every reset and realisation: presented 8-bit pictures may change colour.
    uint32_t generation() const { return m_generation; }

private:
    void setEntry(int index, const PaletteEntry& entry);

    std::array<PaletteEntry, kPaletteSize> m_entries{};
    std::array<uint32_t, kPaletteSize> m_argb{};
    uint32_t m_generation = 0;
    ChangeListener m_listener;
};

// The screen's system palette, process-wide (main thread only).
SystemPalette& systemPalette();

} // namespace platform
