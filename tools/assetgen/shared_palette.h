// shared_palette.h -- the one colour table of the four sheets and the quantiser that turns
// drawn (32-bit) art into its indices. Index 0 is transparent, 1-9 and 246-255 are black,
// and every colour the art uses lies in 10-245, the entries an 8-bit screen shows.
#pragma once

#include "bmp_file.h"

#include <QImage>

#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

namespace assetgen {

inline constexpr int kFirstArtIndex = 10;
inline constexpr int kLastArtIndex = 245;
inline constexpr int kArtColourCount = kLastArtIndex - kFirstArtIndex + 1;

class SharedPalette {
public:
    // Median cut over the opaque pixels of the weighted images, refined by a few rounds of
    // k-means; the reserved colours are kept exactly (they come first, from index 10).
    void build(const std::vector<std::pair<const QImage*, int>>& weightedImages,
               const std::vector<Rgb>& reserved);

    const std::array<Rgb, 256>& table() const { return m_table; }

    // Nearest art index (10-245) of a colour.
    uint8_t nearest(Rgb c) const;

    // Alpha below half becomes 0 (transparent); other pixels their nearest colour.
    IndexedImage quantise(const QImage& art) const;

private:
    std::array<Rgb, 256> m_table{};
    mutable std::unordered_map<uint32_t, uint8_t> m_cache;
};

// Perceptual-ish squared distance used by the quantisers.
int colourDistance(Rgb a, Rgb b);

// A small fixed palette for one 16-colour picture: median cut of its opaque pixels into
// `count` colours after the reserved ones (the key colour first, for example).
std::vector<Rgb> medianCut(const std::vector<std::pair<Rgb, int>>& colours, int count);

} // namespace assetgen
