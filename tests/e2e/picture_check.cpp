// picture_check -- what a screenshot of the game shows of its picture at a whole-number
// scale. The picture lies at device pixel (X, Y) of SHOT.png, SCALE device pixels a side per
// picture pixel.
//   picture_check blocks SHOT.png X Y SCALE        -- "crisp" when every picture pixel is an
//                                                    exact block of one colour, else the
//                                                    first block that is not (exit 1)
//   picture_check shrink SHOT.png X Y SCALE OUT    -- one pixel per block, written as a 1x
//                                                    client area (36 toolbar rows, then the
//                                                    400 x 300 picture) for pointer_probe
//   picture_check pause SHOT.png X Y SCALE         -- "mark" when the PAUSE mark is drawn
//                                                    (white letters edged in black in its
//                                                    place), else "none"
//   picture_check time SHOT.png X Y SCALE PARTS    -- the ride time the digits show, "012.345"
// Exits 2 on bad arguments or a picture that does not lie in the shot.
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kToolBarHeight = 36;
constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 300;

struct Picture {
    QImage shot;
    int x = 0, y = 0, scale = 1;
    // The colour of picture pixel (px, py): the block's top-left device pixel.
    QRgb at(int px, int py) const { return shot.pixel(x + px * scale, y + py * scale) | 0xFF000000u; }
};

bool load(Picture* p, char** argv)
{
    p->shot = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    p->x = std::atoi(argv[3]);
    p->y = std::atoi(argv[4]);
    p->scale = std::atoi(argv[5]);
    return p->scale >= 1 && p->x >= 0 && p->y >= 0 && p->x + kPictureWidth * p->scale <= p->shot.width()
           && p->y + kPictureHeight * p->scale <= p->shot.height();
}

int blocks(const Picture& p)
{
    for (int py = 0; py < kPictureHeight; ++py) {
        for (int px = 0; px < kPictureWidth; ++px) {
            const QRgb colour = p.at(px, py);
            for (int dy = 0; dy < p.scale; ++dy) {
                for (int dx = 0; dx < p.scale; ++dx) {
                    const QRgb c = p.shot.pixel(p.x + px * p.scale + dx, p.y + py * p.scale + dy) | 0xFF000000u;
                    if (c != colour) {
                        std::printf("block %d,%d differs at +%d,+%d: %08x against %08x\n", px, py, dx, dy,
                                    unsigned(c), unsigned(colour));
                        return 1;
                    }
                }
            }
        }
    }
    std::puts("crisp");
    return 0;
}

int shrink(const Picture& p, const char* out)
{
    QImage client(kPictureWidth, kToolBarHeight + kPictureHeight, QImage::Format_RGB32);
    client.fill(Qt::black);
    for (int py = 0; py < kPictureHeight; ++py)
        for (int px = 0; px < kPictureWidth; ++px)
            client.setPixel(px, kToolBarHeight + py, p.at(px, py));
    return client.save(QString::fromLocal8Bit(out)) ? 0 : 2;
}

int pause(const Picture& p)
{
    // The mark's place (picture pixels), as the host draws it.
    int white = 0, black = 0;
    for (int py = 118; py < 182; ++py) {
        for (int px = 100; px < 300; ++px) {
            const QRgb c = p.at(px, py);
            white += c == 0xFFFFFFFFu;
            black += c == 0xFF000000u;
        }
    }
    std::printf("%s (%d white, %d black)\n", white > 300 && black > 300 ? "mark" : "none", white, black);
    return 0;
}

// The digit whose opaque pixels on the parts sheet match the shot best, at picture (x, y).
int readDigit(const Picture& p, const QImage& parts, int x, int y, int width, int height, int pitch, int row)
{
    int best = -1, bestMisses = 1 << 30;
    for (int d = 0; d < 10; ++d) {
        int misses = 0;
        for (int dy = 0; dy < height; ++dy) {
            for (int dx = 0; dx < width; ++dx) {
                const int index = parts.pixelIndex(pitch * d + dx, row + dy);
                if (index == 0)
                    continue;
                // The game keeps an opaque black apart from the transparent one as 1, 1, 1.
                QRgb want = parts.color(index) | 0xFF000000u;
                if (want == 0xFF000000u)
                    want = 0xFF010101u;
                misses += p.at(x + dx, y + dy) != want;
            }
        }
        if (misses < bestMisses) {
            bestMisses = misses;
            best = d;
        }
    }
    return best;
}

int time(const Picture& p, const char* partsPath)
{
    const QImage parts(QString::fromLocal8Bit(partsPath));
    if (parts.format() != QImage::Format_Indexed8)
        return 2;
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += char('0' + readDigit(p, parts, 76 + 34 * k, 1, 33, 37, 34, 301));
    text += '.';
    for (int k = 0; k < 3; ++k)
        text += char('0' + readDigit(p, parts, 186 + 27 * k, 8, 26, 29, 27, 339));
    std::puts(text.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Picture p;
    if (argc >= 6 && !load(&p, argv)) {
        std::fprintf(stderr, "picture_check: the picture does not lie in %s\n", argv[2]);
        return 2;
    }
    if (argc == 6 && std::strcmp(argv[1], "blocks") == 0)
        return blocks(p);
    if (argc == 7 && std::strcmp(argv[1], "shrink") == 0)
        return shrink(p, argv[6]);
    if (argc == 6 && std::strcmp(argv[1], "pause") == 0)
        return pause(p);
    if (argc == 7 && std::strcmp(argv[1], "time") == 0)
        return time(p, argv[6]);
    std::fprintf(stderr, "usage: picture_check blocks|shrink|pause|time SHOT.png X Y SCALE [OUT|PARTS]\n");
    return 2;
}
