// The window's pictures, read from the resources embedded in this test executable (as the
// program reads them) and from the committed files: sizes, 16 colours, the magenta key,
// dark, bright and grey button variants, the splashes' brightnesses on black, and a
// records table whose free text areas lie where the dialog writes its rows.
#include "asset_files.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QImage bitmap(int id) { return QImage(QString(":/bitmap/%1").arg(id)).convertToFormat(QImage::Format_RGB32); }

bool isKey(QRgb c) { return (c & 0xFFFFFF) == 0xFF00FF; }

struct Size {
    int id, width, height;
};

const Size kBitmaps[] = {{132, 24, 24}, {133, 24, 24}, {134, 24, 24}, {135, 24, 24}, {136, 24, 24},  {137, 24, 24},
                         {138, 24, 24}, {139, 24, 24}, {140, 24, 24}, {141, 24, 24}, {142, 24, 24},  {143, 24, 24},
                         {144, 24, 24}, {145, 24, 24}, {146, 24, 24}, {156, 24, 24}, {157, 24, 24},  {147, 125, 27},
                         {149, 328, 121}, {155, 350, 232}, {159, 170, 66}, {160, 170, 66}, {161, 170, 66}};

TEST(UiBitmaps, AreEmbeddedSixteenColourPicturesOfTheirSize) {
    for (const Size& s : kBitmaps) {
        const QImage embedded(QString(":/bitmap/%1").arg(s.id));
        ASSERT_FALSE(embedded.isNull()) << "bitmap " << s.id << " is not in the executable";
        EXPECT_EQ(embedded.size(), QSize(s.width, s.height)) << s.id;
        const std::vector<uint8_t> file = assettest::resourceBytes("bitmaps/" + std::to_string(s.id) + ".bmp");
        ASSERT_GT(file.size(), 118u) << s.id;
        EXPECT_EQ(assettest::le16(file, 28), 4) << "bitmap " << s.id << " is not a 16-colour BMP";
        EXPECT_LE(embedded.colorCount(), 16) << s.id;
    }
}

// Mean brightness and largest colourfulness of a button's drawn (non-key) pixels.
struct Looks {
    double brightness = 0;
    int saturation = 0;
    int drawn = 0, key = 0;
};

Looks looksOf(const QImage& image) {
    Looks l;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (isKey(c)) {
                ++l.key;
                continue;
            }
            ++l.drawn;
            l.brightness += qGray(c);
            l.saturation = std::max(l.saturation, std::max({qRed(c), qGreen(c), qBlue(c)}) -
                                                      std::min({qRed(c), qGreen(c), qBlue(c)}));
        }
    l.brightness /= std::max(1, l.drawn);
    return l;
}

TEST(ToolbarButtons, AreKeyedAndComeDarkBrightAndGrey) {
    struct Button {
        const char* what;
        int dark, bright, grey; // grey 0: none
    };
    const Button buttons[] = {{"new", 139, 138, 145},  {"pause", 141, 140, 146}, {"stop", 137, 136, 144},
                              {"records", 135, 134, 0}, {"help", 157, 156, 0},    {"about", 143, 142, 0},
                              {"exit", 133, 132, 0}};
    for (const Button& b : buttons) {
        const QImage dark = bitmap(b.dark), bright = bitmap(b.bright);
        for (const QImage* image : {&dark, &bright}) {
            EXPECT_TRUE(isKey(image->pixel(0, 0)) && isKey(image->pixel(23, 0)) && isKey(image->pixel(0, 23)) &&
                        isKey(image->pixel(23, 23)))
                << b.what << ": corners should show through "
                << assettest::writeFailurePicture(std::string("button-") + b.what, *image);
            EXPECT_GT(looksOf(*image).drawn, 120) << b.what;
        }
        EXPECT_GT(looksOf(bright).brightness, looksOf(dark).brightness + 10) << b.what << ": bright is not brighter";
        if (b.grey) {
            const Looks grey = looksOf(bitmap(b.grey));
            EXPECT_GT(grey.drawn, 120) << b.what;
            EXPECT_LT(grey.saturation, 24) << b.what << ": disabled picture is not grey";
        }
    }
}

TEST(TitleSplashes, AreWhiteDitheredAndGreyLetteringOnBlack) {
    struct Splash {
        int id;
        bool white, grey;
    };
    for (const Splash& s : {Splash{159, true, false}, Splash{160, true, true}, Splash{161, false, true}}) {
        const QImage image = bitmap(s.id);
        EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0u) << s.id;
        int white = 0, grey = 0, lit = 0, colourful = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                if ((c & 0xFFFFFF) == 0) continue;
                colourful += std::abs(qRed(c) - qBlue(c)) > 12;
                if (qGray(c) < 100) continue; // the letters' soft edges
                ++lit;
                white += qGray(c) >= 235;
                grey += qGray(c) >= 120 && qGray(c) <= 180;
            }
        EXPECT_GT(lit, 600) << s.id << " has too little lettering";
        EXPECT_EQ(colourful, 0) << s.id;
        EXPECT_EQ(white > lit / 4, s.white) << s.id << " "
                                             << assettest::writeFailurePicture("splash-" + std::to_string(s.id), image);
        EXPECT_EQ(grey > lit / 4, s.grey) << s.id;
    }
}

TEST(RecordsTable, HasNumberedRowsWithFreeTextAreasWhereTheDialogWrites) {
    const QImage table = bitmap(155);
    ASSERT_EQ(table.size(), QSize(350, 232));
    const std::string picture = assettest::writeFailurePicture("records-table", table);
    for (int i = 0; i < 10; ++i) {
        const int y = 35 + 19 * i;
        // Name at (44, y), time right-aligned in 199..272, unit at 280: all on black.
        for (int yy = y; yy < y + 16; ++yy)
            for (int x = 43; x < 346; ++x)
                ASSERT_EQ(table.pixel(x, yy) & 0xFFFFFF, 0u) << "row " << i + 1 << " text area at " << x << "," << yy
                                                             << " " << picture;
        // The row's number: white on a red box at the left.
        const QRgb box = table.pixel(10, y + 8);
        EXPECT_TRUE(qRed(box) > 150 && qGreen(box) < 80 && qBlue(box) < 80) << "row " << i + 1 << " " << picture;
        int white = 0;
        for (int yy = y; yy < y + 16; ++yy)
            for (int x = 8; x < 36; ++x) white += qGray(table.pixel(x, yy)) > 200;
        EXPECT_GT(white, 10) << "row " << i + 1 << " has no number";
    }
    int red = 0;
    for (int y = 6; y < 29; ++y)
        for (int x = 40; x < 300; ++x) {
            const QRgb c = table.pixel(x, y);
            red += qRed(c) > 150 && qGreen(c) < 90;
        }
    EXPECT_GT(red, 60) << "no red column titles " << picture;
}

TEST(Icons, AreEmbeddedAtTheirSizes) {
    struct Icon {
        const char* name;
        int size; // 0: at least 48, square
    };
    for (const Icon& i : {Icon{"128", 0}, Icon{"128-16", 16}, Icon{"128-32", 32}, Icon{"128-48", 48},
                          Icon{"152", 16}, Icon{"154", 32}}) {
        SCOPED_TRACE(i.name);
        const QImage icon(QString(":/icon/") + i.name);
        ASSERT_FALSE(icon.isNull()) << i.name;
        if (i.size) {
            EXPECT_EQ(icon.size(), QSize(i.size, i.size)) << i.name;
        } else {
            EXPECT_GE(icon.width(), 48);
            EXPECT_EQ(icon.width(), icon.height());
        }
        EXPECT_TRUE(icon.hasAlphaChannel()) << i.name;
        EXPECT_EQ(qAlpha(icon.pixel(0, icon.height() - 1)), 0) << i.name << ": corner is not transparent";
    }
}

TEST(Icons, AreCommittedAtEverySizeADesktopAsksFor) {
    for (int size : {16, 22, 32, 48, 64, 128}) {
        const std::string name = "128-" + std::to_string(size) + ".png";
        const QImage icon(QString(MG_RESOURCE_DIR) + "/icons/" + QString::fromStdString(name));
        ASSERT_FALSE(icon.isNull()) << name;
        EXPECT_EQ(icon.size(), QSize(size, size)) << name;
        EXPECT_TRUE(icon.hasAlphaChannel()) << name;
        EXPECT_EQ(qAlpha(icon.pixel(0, size - 1)), 0) << name << ": corner is not transparent";
    }
    EXPECT_EQ(QImage(QString(MG_RESOURCE_DIR) + "/icons/miron-rodeo.png").size(), QSize(256, 256));
}

} // namespace
