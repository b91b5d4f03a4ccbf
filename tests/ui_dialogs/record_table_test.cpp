// The rows written on the records table: which rows, where, and in which colours.
#include "dialog_test_util.h"
#include "ui/dialogs/record_table.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr QRgb kLine = qRgb(128, 128, 128);

// Black with the grey rule under every row, as the table picture has.
QImage Background()
{
    QImage image(kTableWidth, kTableHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int i = 0; i < kRankCount; ++i) {
        const int y = RecordTableLayout::kFirstRowY + RecordTableLayout::kRowStep * i + 17;
        for (int x = 0; x < kTableWidth; ++x)
            image.setPixel(x, y, kLine);
    }
    return image;
}

int RowTop(int row)
{
    return RecordTableLayout::kFirstRowY + RecordTableLayout::kRowStep * row;
}

// The colours that differ from the background in the body of a row, within [x0, x1).
std::set<QRgb> ChangedColours(const QImage& drawn, const QImage& background, int row, int x0 = 0,
                              int x1 = kTableWidth)
{
    std::set<QRgb> colours;
    for (int y = RowTop(row) + 2; y <= RowTop(row) + 12; ++y)
        for (int x = x0; x < x1; ++x)
            if (drawn.pixel(x, y) != background.pixel(x, y))
                colours.insert(drawn.pixel(x, y) | 0xFF000000u);
    return colours;
}

struct RowsCase {
    const char* label;
    std::vector<test::Row> rows;
    int expectedWritten;
};

class RecordTableRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(RecordTableRows, WritesOnlyTheFilledRowsBeforeTheFirstEmptyOne)
{
    const RowsCase& c = GetParam();
    const QImage background = Background();
    const MgInfoRecord record = test::MakeRecord(c.rows);
    const QImage drawn = mgDrawRecordTable(background, record, QStringLiteral("秒ミロン"), -1);
    for (int row = 0; row < kRankCount; ++row) {
        const bool written = !ChangedColours(drawn, background, row).empty();
        EXPECT_EQ(written, row < c.expectedWritten)
            << c.label << ": row " << row << ", picture "
            << test::SaveActual(drawn, std::string("table_") + c.label + ".png");
    }
}

const test::Row kA{" 45.120", "あなた", 45120};
const test::Row kB{" 30.004", "Bob", 30004};
const test::Row kEmpty{"", "ghost", 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordTableRows,
    ::testing::Values(RowsCase{"none", {}, 0}, RowsCase{"four", {kA, kB, kB, kB}, 4},
                      RowsCase{"ten", {kA, kA, kA, kA, kA, kB, kB, kB, kB, kB}, 10},
                      RowsCase{"first_empty", {kEmpty, kA, kB}, 0},
                      RowsCase{"gap_after_two", {kA, kB, kEmpty, kA}, 2}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(RecordTable, TheDefaultNameIsWrittenInThePlayersLanguage)
{
    const QImage background = Background();
    const auto draw = [&](const char* name) {
        return mgDrawRecordTable(background, test::MakeRecord({{" 45.120", name, 45120}}),
                                 QStringLiteral("秒ミロン"), -1);
    };
    {
        test::ScopedLanguage english("en");
        const QImage drawn = draw("あなた");
        EXPECT_EQ(drawn, draw("You")) << test::SaveActual(drawn, "table_default_name_en.png");
    }
    const QImage drawn = draw("あなた");
    EXPECT_NE(drawn, draw("You")) << test::SaveActual(drawn, "table_default_name.png");
}

TEST(RecordTable, HighlightedRowIsYellowOnDarkYellowAndTheOthersWhiteOnGrey)
{
    const QImage background = Background();
    const MgInfoRecord record = test::MakeRecord({kA, kB, kA, kB, kA});
    const QImage drawn = mgDrawRecordTable(background, record, QStringLiteral("秒ミロン"), 3);
    const std::string saved = test::SaveActual(drawn, "table_highlight.png");
    const std::set<QRgb> lit{kHighlightFace.rgb(), kHighlightShadow.rgb()};
    const std::set<QRgb> plain{kRowFace.rgb(), kRowShadow.rgb()};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(ChangedColours(drawn, background, row), row == 3 ? lit : plain)
            << "row " << row << ", picture " << saved;
}

TEST(RecordTable, NameTimeAndUnitStandInTheirColumns)
{
    const QImage background = Background();
    const MgInfoRecord record = test::MakeRecord({kA});
    const QImage drawn = mgDrawRecordTable(background, record, QStringLiteral("秒ミロン"), -1);
    const std::string saved = test::SaveActual(drawn, "table_columns.png");
    // Nothing left of the name (the face is one pixel left of x = 44).
    EXPECT_TRUE(ChangedColours(drawn, background, 0, 0, 43).empty()) << saved;
    EXPECT_FALSE(ChangedColours(drawn, background, 0, 43, 120).empty()) << saved;
    // The time ends at the right edge of its box; nothing between it and the unit.
    EXPECT_FALSE(ChangedColours(drawn, background, 0, 250, 272).empty()) << saved;
    EXPECT_TRUE(ChangedColours(drawn, background, 0, 272, 278).empty()) << saved;
    EXPECT_FALSE(ChangedColours(drawn, background, 0, 279, kTableWidth).empty()) << saved;
}

TEST(RecordTable, AWideNameIsCutOffAtTheTimeColumn)
{
    const QImage background = Background();
    // Sixteen wide letters reach far past x = 199; a one-digit time leaves its box empty
    // up to its right end.
    const MgInfoRecord record = test::MakeRecord({{"1", "WWWWWWWWWWWWWWWW", 1}});
    const QImage drawn = mgDrawRecordTable(background, record, QString(), -1);
    const std::string saved = test::SaveActual(drawn, "table_wide_name.png");
    EXPECT_FALSE(ChangedColours(drawn, background, 0, 180, RecordTableLayout::kTimeLeft).empty())
        << saved;
    EXPECT_TRUE(ChangedColours(drawn, background, 0, RecordTableLayout::kTimeLeft, 255).empty())
        << saved;
    EXPECT_FALSE(ChangedColours(drawn, background, 0, 255, RecordTableLayout::kTimeRight).empty())
        << saved;
}

TEST(RecordTable, FaceStandsOnePixelUpAndLeftOfItsShadow)
{
    const QImage background = Background();
    const MgInfoRecord record = test::MakeRecord({kB});
    const QImage drawn = mgDrawRecordTable(background, record, QString(), -1);
    // Every face pixel whose lower-right neighbour is not face has the shadow there, or
    // the face of another stroke.
    int faces = 0;
    for (int y = RowTop(0) - 2; y < RowTop(0) + 16; ++y)
        for (int x = 40; x < 300; ++x) {
            if (drawn.pixel(x, y) != kRowFace.rgb())
                continue;
            ++faces;
            const QRgb below = drawn.pixel(x + 1, y + 1);
            EXPECT_TRUE(below == kRowFace.rgb() || below == kRowShadow.rgb())
                << "at " << x << "," << y << ", picture "
                << test::SaveActual(drawn, "table_shadow.png");
        }
    EXPECT_GT(faces, 20);
}

TEST(RecordTable, UnterminatedTextsOfADamagedRecordAreReadToTheirFieldsOnly)
{
    MgInfoRecord record = test::MakeRecord({kA});
    std::memset(record.ranking[0].timeText, '8', sizeof record.ranking[0].timeText);
    std::memset(record.ranking[0].name, 'W', sizeof record.ranking[0].name);
    EXPECT_EQ(mgRecordText(record.ranking[0].timeText, sizeof record.ranking[0].timeText),
              QStringLiteral("888888888"));
    EXPECT_EQ(mgRecordText(record.ranking[0].name, sizeof record.ranking[0].name).size(), 19);
    const QImage drawn = mgDrawRecordTable(Background(), record, QString(), -1);
    EXPECT_FALSE(drawn.isNull());
}

} // namespace
