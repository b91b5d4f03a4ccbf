// The pictures with English words: the sheets of archive 998 are the game's sheets in size and
// colour table, differing only where the words are; the English bitmaps are the size of the
// ones they stand in for; and the program carries them all.
#include "asset_files.h"

#include <QImage>
#include <QResource>

#include <gtest/gtest.h>

namespace {

struct WordsCase {
    const char* sheet;
    // Where the words are (sheet pixels); nothing outside differs.
    std::vector<QRect> words;
};

TEST(EnglishAssets, SheetsDifferOnlyWhereTheirWordsAre)
{
    const WordsCase cases[] = {
        // The title's lettering, subtitle and how to play; the seconds label.
        {"parts.bmp", {QRect(0, 0, 400, 175), QRect(278, 339, 56, 29)}},
        // The banner on the arena's wall, in the panel that shows it.
        {"bg.bmp", {QRect(60, 165, 160, 40)}},
    };
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(c.sheet);
        const assettest::Sheet own = assettest::readSheet(c.sheet);
        const assettest::Sheet english = assettest::readSheet(std::string("en/") + c.sheet);
        ASSERT_EQ(english.width, own.width);
        ASSERT_EQ(english.height, own.height);
        ASSERT_EQ(english.bitCount, 8);
        EXPECT_EQ(english.table, own.table); // the palette loaded from bg.bmp stays the game's
        ASSERT_EQ(english.pixels.size(), own.pixels.size());
        int differing = 0;
        for (int y = 0; y < own.height; ++y) {
            for (int x = 0; x < own.width; ++x) {
                if (english.at(x, y) == own.at(x, y))
                    continue;
                ++differing;
                bool inWords = false;
                for (const QRect& r : c.words)
                    inWords = inWords || r.contains(x, y);
                ASSERT_TRUE(inWords) << "differs at " << x << "," << y;
            }
        }
        EXPECT_GT(differing, 200) << "the English words are missing";
    }
}

TEST(EnglishAssets, TheProgramCarriesThemBesideTheGamesOwn)
{
    const QResource archive(QStringLiteral(":/pack/998"));
    ASSERT_TRUE(archive.isValid());
    EXPECT_EQ(archive.compressionAlgorithm(), QResource::NoCompression);
    for (int id : {155, 159, 160, 161}) {
        const QImage own(QStringLiteral(":/bitmap/%1").arg(id));
        const QImage english(QStringLiteral(":/bitmap/en/%1").arg(id));
        ASSERT_FALSE(english.isNull()) << id;
        EXPECT_EQ(english.size(), own.size()) << id;
        EXPECT_NE(english, own) << id;
    }
    EXPECT_TRUE(QResource(QStringLiteral(":/i18n/miron-rodeo_en.qm")).isValid());
}

} // namespace
