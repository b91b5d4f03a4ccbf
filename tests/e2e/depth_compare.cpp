// depth_compare -- checks a screenshot of the game's picture taken at 8, 16 or 24 bits per
// pixel against what the 32-bit picture allows. The sheets share one colour table (that of
// the background sheet, read here from the file):
//   24 bits: every pixel as at 32 bits;
//   16 bits: every channel as 5-6-5 keeps it: raised by 8 below 247, shifted down, widened
//            again by repeating its top bits; pure black (the transparent colour) stays black;
//   8 bits:  the palette's colours: a table entry 10..245 shows the table's colour, the other
//            entries the screen's static colours, and black shows as black (at 32 bits a
//            black that is not the transparent index is kept 1, 1, 1).
//   depth_compare pixels DEPTH REFERENCE32.png SHOT.png BG.bmp  -- pixel by pixel, one frame
//   depth_compare colours DEPTH SHOT.png BG.bmp                 -- only colours the rule allows
// Prints what it found; exits 0 when the rule holds, 1 when not, 2 on bad arguments.
#include "platform/system_palette.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QString>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr QRgb kNearBlack = 0xFF010101u;
constexpr QRgb kBlack = 0xFF000000u;

// The 256 colours of an 8-bit BMP file's table, as 0xFFRRGGBB.
bool ReadTable(const QString& path, std::vector<QRgb>* table)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray b = file.readAll();
    if (b.size() < 54 + 1024 || b[0] != 'B' || b[1] != 'M' || b[28] != 8)
        return false;
    const int infoSize = static_cast<uint8_t>(b[14]) | static_cast<uint8_t>(b[15]) << 8;
    const int at = 14 + infoSize;
    table->assign(256, 0);
    for (int i = 0; i < 256; ++i) {
        const auto byte = [&](int k) { return static_cast<uint8_t>(b[at + 4 * i + k]); };
        (*table)[i] = qRgb(byte(2), byte(1), byte(0));
    }
    return true;
}

int Round565(int channel, int bits)
{
    const int raised = channel < 247 ? channel + 8 : channel;
    const int kept = raised >> (8 - bits);
    return bits == 5 ? (kept << 3 | kept >> 2) : (kept << 2 | kept >> 4);
}

QRgb As16(QRgb c)
{
    if (c == kBlack)
        return kBlack;
    return qRgb(Round565(qRed(c), 5), Round565(qGreen(c), 6), Round565(qBlue(c), 5));
}

bool IsStaticEntry(int i)
{
    return i < platform::kFirstFreeEntry || i > platform::kLastFreeEntry;
}

// What the 8-bit picture may show for a pixel that is `c` at 32 bits.
QSet<QRgb> As8(QRgb c, const std::vector<QRgb>& table)
{
    if (c == kBlack || c == kNearBlack)
        return {kBlack};
    QSet<QRgb> shown;
    const platform::SystemPalette screen;
    for (int i = 1; i < 256; ++i) {
        if (table[i] != c)
            continue;
        const platform::PaletteEntry& e = screen.entries()[i];
        shown.insert(IsStaticEntry(i) ? qRgb(e.red, e.green, e.blue) : c);
    }
    return shown;
}

QSet<QRgb> Allowed(int depth, QRgb c, const std::vector<QRgb>& table)
{
    switch (depth) {
    case 24: return {c};
    case 16: return {As16(c)};
    default: return As8(c, table);
    }
}

// Every colour a 32-bit picture can hold: the table's colours, black and near black.
QSet<QRgb> Colours32(const std::vector<QRgb>& table)
{
    QSet<QRgb> colours{kBlack, kNearBlack};
    for (int i = 1; i < 256; ++i)
        colours.insert(table[i] == kBlack ? kNearBlack : table[i]);
    return colours;
}

QImage Load(const char* path)
{
    return QImage(QString::fromLocal8Bit(path)).convertToFormat(QImage::Format_RGB32);
}

int ComparePixels(int depth, const QImage& reference, const QImage& shot,
                  const std::vector<QRgb>& table)
{
    if (reference.size() != shot.size() || reference.isNull()) {
        std::printf("pictures of different sizes\n");
        return 1;
    }
    long differ = 0, wrong = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb r = reference.pixel(x, y) | 0xFF000000u;
            const QRgb p = shot.pixel(x, y) | 0xFF000000u;
            differ += p != r;
            if (!Allowed(depth, r, table).contains(p)) {
                if (wrong++ < 5)
                    std::printf("at %d,%d: %06X where 32 bits show %06X\n", x, y, p & 0xFFFFFFu,
                                r & 0xFFFFFFu);
            }
        }
    }
    std::printf("%d bits: %ld of %d pixels differ from 32 bits, %ld against the rule\n", depth,
                differ, shot.width() * shot.height(), wrong);
    return wrong == 0 ? 0 : 1;
}

int CompareColours(int depth, const QImage& shot, const std::vector<QRgb>& table)
{
    QSet<QRgb> allowed;
    for (QRgb c : Colours32(table))
        allowed.unite(Allowed(depth, c, table));
    QSet<QRgb> seen;
    long wrong = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y) | 0xFF000000u;
            seen.insert(p);
            if (!allowed.contains(p) && wrong++ < 5)
                std::printf("at %d,%d: %06X is no colour of the rule\n", x, y, p & 0xFFFFFFu);
        }
    }
    std::printf("%d bits: %lld colours, %ld pixels against the rule\n", depth,
                static_cast<long long>(seen.size()), wrong);
    return wrong == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool pixels = argc == 6 && std::strcmp(argv[1], "pixels") == 0;
    const bool colours = argc == 5 && std::strcmp(argv[1], "colours") == 0;
    const int depth = argc > 2 ? std::atoi(argv[2]) : 0;
    if ((!pixels && !colours) || (depth != 8 && depth != 16 && depth != 24)) {
        std::fprintf(stderr, "usage: depth_compare pixels DEPTH REF32.png SHOT.png BG.bmp\n"
                             "       depth_compare colours DEPTH SHOT.png BG.bmp\n");
        return 2;
    }
    std::vector<QRgb> table;
    if (!ReadTable(QString::fromLocal8Bit(argv[argc - 1]), &table)) {
        std::fprintf(stderr, "depth_compare: no 8-bit colour table in %s\n", argv[argc - 1]);
        return 2;
    }
    const QImage shot = Load(argv[pixels ? 4 : 3]);
    if (shot.isNull()) {
        std::fprintf(stderr, "depth_compare: cannot read the screenshot\n");
        return 2;
    }
    return pixels ? ComparePixels(depth, Load(argv[3]), shot, table)
                  : CompareColours(depth, shot, table);
}
