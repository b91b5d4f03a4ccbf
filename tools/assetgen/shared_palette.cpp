// shared_palette.cpp -- median cut and k-means over a colour histogram; deterministic
// (no random start, ties broken by order), so the same art gives the same table.
#include "shared_palette.h"

#include "paint_kit.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

namespace assetgen {
namespace {

struct Bin {
    double r = 0, g = 0, b = 0; // weighted sums
    double w = 0;
    Rgb mean() const {
        auto c = [this](double v) { return static_cast<uint8_t>(std::clamp(v / w + 0.5, 0.0, 255.0)); };
        return {c(r), c(g), c(b)};
    }
};

struct Box {
    std::vector<int> bins;
    double error = 0;
    int axis = 0;
};

double channel(const Bin& bin, int axis) {
    return (axis == 0 ? bin.r : axis == 1 ? bin.g : bin.b) / bin.w;
}

// Weighted spread of a box: its squared error along its widest axis.
void measure(Box& box, const std::vector<Bin>& bins) {
    static constexpr double kAxisWeight[3] = {2.0, 4.0, 3.0};
    double best = -1;
    for (int axis = 0; axis < 3; ++axis) {
        double sum = 0, sum2 = 0, w = 0;
        for (int i : box.bins) {
            const double v = channel(bins[i], axis);
            sum += v * bins[i].w;
            sum2 += v * v * bins[i].w;
            w += bins[i].w;
        }
        const double err = (sum2 - sum * sum / std::max(w, 1e-9)) * kAxisWeight[axis];
        if (err > best) {
            best = err;
            box.axis = axis;
        }
    }
    box.error = box.bins.size() > 1 ? best : 0;
}

std::vector<Rgb> cut(const std::vector<Bin>& bins, int count) {
    std::vector<Box> boxes(1);
    for (int i = 0; i < static_cast<int>(bins.size()); ++i) {
        boxes[0].bins.push_back(i);
    }
    measure(boxes[0], bins);
    while (static_cast<int>(boxes.size()) < count) {
        auto worst = std::max_element(boxes.begin(), boxes.end(),
                                      [](const Box& a, const Box& b) { return a.error < b.error; });
        if (worst->error <= 0) {
            break;
        }
        Box box = std::move(*worst);
        boxes.erase(worst);
        std::stable_sort(box.bins.begin(), box.bins.end(), [&](int a, int b) {
            return channel(bins[a], box.axis) < channel(bins[b], box.axis);
        });
        double total = 0;
        for (int i : box.bins) {
            total += bins[i].w;
        }
        double acc = 0;
        size_t split = 1;
        for (size_t k = 0; k + 1 < box.bins.size(); ++k) {
            acc += bins[box.bins[k]].w;
            split = k + 1;
            if (acc >= total / 2) {
                break;
            }
        }
        Box low, high;
        low.bins.assign(box.bins.begin(), box.bins.begin() + static_cast<long>(split));
        high.bins.assign(box.bins.begin() + static_cast<long>(split), box.bins.end());
        measure(low, bins);
        measure(high, bins);
        boxes.push_back(std::move(low));
        boxes.push_back(std::move(high));
    }
    std::vector<Rgb> out;
    for (const Box& box : boxes) {
        Bin sum;
        for (int i : box.bins) {
            sum.r += bins[i].r;
            sum.g += bins[i].g;
            sum.b += bins[i].b;
            sum.w += bins[i].w;
        }
        out.push_back(sum.mean());
    }
    return out;
}

int nearestOf(const std::vector<Rgb>& colours, Rgb c) {
    int best = 0;
    int bestDist = std::numeric_limits<int>::max();
    for (int i = 0; i < static_cast<int>(colours.size()); ++i) {
        const int d = colourDistance(colours[i], c);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

} // namespace

int colourDistance(Rgb a, Rgb b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

std::vector<Rgb> medianCut(const std::vector<std::pair<Rgb, int>>& colours, int count) {
    std::vector<Bin> bins;
    for (const auto& [c, w] : colours) {
        bins.push_back({double(c.r) * w, double(c.g) * w, double(c.b) * w, double(w)});
    }
    if (bins.empty()) {
        return {};
    }
    return cut(bins, count);
}

void SharedPalette::build(const std::vector<std::pair<const QImage*, int>>& weightedImages,
                          const std::vector<Rgb>& reserved) {
    // Histogram at 6 bits a channel; each bin keeps the mean of its true colours.
    std::map<uint32_t, Bin> histogram;
    for (const auto& [image, weight] : weightedImages) {
        const QImage art = straightAlpha(*image);
        for (int y = 0; y < art.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(art.constScanLine(y));
            for (int x = 0; x < art.width(); ++x) {
                if (qAlpha(line[x]) < 128) {
                    continue;
                }
                const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
                Bin& bin = histogram[(r >> 2) << 12 | (g >> 2) << 6 | (b >> 2)];
                bin.r += double(r) * weight;
                bin.g += double(g) * weight;
                bin.b += double(b) * weight;
                bin.w += weight;
            }
        }
    }
    std::vector<Bin> bins;
    bins.reserve(histogram.size());
    for (const auto& entry : histogram) {
        bins.push_back(entry.second);
    }
    const int free = kArtColourCount - static_cast<int>(reserved.size());
    std::vector<Rgb> centres = cut(bins, free);

    // k-means: reserved colours stay fixed and also attract their pixels.
    std::vector<Rgb> all = reserved;
    all.insert(all.end(), centres.begin(), centres.end());
    for (int round = 0; round < 8; ++round) {
        std::vector<Bin> sums(all.size());
        for (const Bin& bin : bins) {
            Bin& s = sums[nearestOf(all, bin.mean())];
            s.r += bin.r;
            s.g += bin.g;
            s.b += bin.b;
            s.w += bin.w;
        }
        for (size_t i = reserved.size(); i < all.size(); ++i) {
            if (sums[i].w > 0) {
                all[i] = sums[i].mean();
            }
        }
    }
    while (static_cast<int>(all.size()) < kArtColourCount) {
        all.push_back({0, 0, 0});
    }
    m_table.fill({0, 0, 0});
    for (int i = 0; i < kArtColourCount; ++i) {
        m_table[kFirstArtIndex + i] = all[i];
    }
    m_cache.clear();
}

uint8_t SharedPalette::nearest(Rgb c) const {
    const uint32_t key = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    if (auto it = m_cache.find(key); it != m_cache.end()) {
        return it->second;
    }
    int best = kFirstArtIndex;
    int bestDist = std::numeric_limits<int>::max();
    for (int i = kFirstArtIndex; i <= kLastArtIndex; ++i) {
        const int d = colourDistance(m_table[i], c);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    m_cache.emplace(key, static_cast<uint8_t>(best));
    return static_cast<uint8_t>(best);
}

IndexedImage SharedPalette::quantise(const QImage& source) const {
    const QImage art = straightAlpha(source);
    IndexedImage out;
    out.width = art.width();
    out.height = art.height();
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int y = 0; y < art.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(art.constScanLine(y));
        for (int x = 0; x < art.width(); ++x) {
            if (qAlpha(line[x]) >= 128) {
                out.at(x, y) = nearest({static_cast<uint8_t>(qRed(line[x])),
                                        static_cast<uint8_t>(qGreen(line[x])),
                                        static_cast<uint8_t>(qBlue(line[x]))});
            }
        }
    }
    return out;
}

} // namespace assetgen
