// The top-ten table, the name assignment and byte-limited texts.
#include "records/core/mg_info_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Row {
    uint32_t ms;
    std::string name;
    friend bool operator==(const Row&, const Row&) = default;
};

// A record whose table holds the rows, each with a time text made from its ms.
MgInfoRecord WithTable(const std::vector<Row>& rows)
{
    MgInfoRecord record{};
    for (size_t i = 0; i < rows.size(); ++i) {
        std::snprintf(record.ranking[i].timeText, sizeof record.ranking[i].timeText, "%7.3f",
                      rows[i].ms / 1000.0);
        std::snprintf(record.ranking[i].name, sizeof record.ranking[i].name, "%s",
                      rows[i].name.c_str());
        record.ranking[i].timeMs = rows[i].ms;
    }
    return record;
}

std::vector<Row> TableOf(const MgInfoRecord& record)
{
    std::vector<Row> rows;
    for (const RankEntry& entry : record.ranking) {
        if (entry.timeText[0] == '\0')
            break;
        rows.push_back({entry.timeMs, entry.name});
    }
    return rows;
}

std::vector<Row> FullTable() // 19000 down to 10000 ms, named n0..n9
{
    std::vector<Row> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back({uint32_t(19000 - 1000 * i), "n" + std::to_string(i)});
    return rows;
}

TEST(PlaceResultTest, Table)
{
    struct Case {
        const char* what;
        std::vector<Row> before;
        uint32_t ms;
        int place;
        std::vector<Row> after; // the placed entry keeps the name it had
    };
    std::vector<Row> full = FullTable();
    std::vector<Row> fullWithLast = full;
    fullWithLast[9].ms = 10000;
    std::vector<Row> shifted = {full[0], full[1], full[2], full[3], {15500, "n4"},
                                full[4], full[5], full[6], full[7], full[8]};
    const Case cases[] = {
        {"empty table, short ride", {}, 1, 0, {{1, ""}}},
        {"full table, one ms short of the last", full, 9999, -1, full},
        {"full table, as long as the last", full, 10000, 9,
         {full[0], full[1], full[2], full[3], full[4], full[5], full[6], full[7], full[8],
          {10000, "n9"}}},
        {"equal time goes above", {{5000, "old"}}, 5000, 0, {{5000, "old"}, {5000, "old"}}},
        {"names shift with their entries", full, 15500, 4, shifted},
        {"longest of all", full, 30000, 0,
         {{30000, "n0"}, full[0], full[1], full[2], full[3], full[4], full[5], full[6], full[7],
          full[8]}},
        {"into a gap below", {{3000, "a"}, {2000, "b"}}, 1000, 2, {{3000, "a"}, {2000, "b"}, {1000, ""}}},
        {"between two", {{3000, "a"}, {2000, "b"}}, 2500, 1, {{3000, "a"}, {2500, "b"}, {2000, "b"}}},
        {"unsigned comparison", {{0x80000000u, "a"}}, 0xFFFFFFFFu, 0,
         {{0xFFFFFFFFu, "a"}, {0x80000000u, "a"}}},
    };
    for (const Case& c : cases) {
        MgInfoRecord record = WithTable(c.before);
        char text[16];
        std::snprintf(text, sizeof text, "%7.3f", c.ms / 1000.0);
        EXPECT_EQ(PlaceResult(&record, text, c.ms), c.place) << c.what;
        EXPECT_EQ(TableOf(record), c.after) << c.what;
        if (c.place >= 0) {
            EXPECT_EQ(record.ranking[c.place].timeText, CutToBytes(text, 8)) << c.what;
        }
    }
}

TEST(PlaceResultTest, ARejectedRideLeavesEveryByteAlone)
{
    MgInfoRecord record = WithTable(FullTable());
    const std::array<uint8_t, kRecordBytes> before = RecordToBytes(record);
    EXPECT_EQ(PlaceResult(&record, "  9.999", 9999), -1);
    EXPECT_EQ(RecordToBytes(record), before);
}

TEST(PlaceResultTest, ATimeTextLongerThanItsFieldIsCut)
{
    MgInfoRecord record{};
    EXPECT_EQ(PlaceResult(&record, "10000.000", 10000000), 0);
    EXPECT_STREQ(record.ranking[0].timeText, "10000.00");
}

TEST(AssignNameTest, Table)
{
    struct Case {
        std::string name;
        std::string stored;
    };
    const Case cases[] = {
        {"Bob", "Bob"},
        {"0123456789ABCDEF", "0123456789ABCDEF"},
        {"0123456789ABCDEFG", "0123456789ABCDEF"},
        {"あいうえおか", "あいうえお"},          // 18 bytes: the sixth character would be split
        {"abcdeああああ", "abcdeあああ"},        // 17 bytes: the fourth あ would be split
        {"abcdefghijklm😀", "abcdefghijklm"},    // a four-byte character at the cut
        {"abcdefghijkl😀x", "abcdefghijkl😀"},  // exactly 16 bytes before the x
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MgInfoRecord record = WithTable({{3000, "previous"}, {2000, "other"}});
        std::strcpy(record.playerName, "あなた");
        AssignName(&record, 0, c.name);
        EXPECT_EQ(std::string(record.playerName), c.stored) << c.name;
        EXPECT_EQ(std::string(record.ranking[0].name), c.stored) << c.name;
        EXPECT_STREQ(record.ranking[1].name, "other");
    }
}

TEST(AssignNameTest, OutOfRangeRanksChangeNothing)
{
    for (int rank : {-1, 10, 1000}) {
        MgInfoRecord record = WithTable(FullTable());
        std::strcpy(record.playerName, "keep");
        const std::array<uint8_t, kRecordBytes> before = RecordToBytes(record);
        AssignName(&record, rank, "Bob");
        EXPECT_EQ(RecordToBytes(record), before) << rank;
    }
}

TEST(CutToBytesTest, KeepsWholeCharactersAsTheReaderSeesThem)
{
    struct Case {
        const char* name;
        std::string text;
        size_t max;
        std::string cut;
    };
    const std::string jp = "\U0001F1EF\U0001F1F5"; // a flag: two regional indicators, 8 bytes
    const std::string us = "\U0001F1FA\U0001F1F8";
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // 18 bytes
    const std::string thumb = "\U0001F44D\U0001F3FD"; // with a skin tone, 8 bytes
    const Case cases[] = {
        {"empty", "", 0, ""},
        {"nothing allowed", "abc", 0, ""},
        {"exactly the limit", "abc", 3, "abc"},
        {"under the limit", "abc", 5, "abc"},
        {"kana left out whole", "あ", 2, ""},
        {"kana before the cut kept", "あい", 3, "あ"},
        {"cut inside the second kana", "あい", 5, "あ"},
        {"both kana", "あい", 6, "あい"},
        {"latin before a kana", "abあ", 2, "ab"},
        {"cut inside a kana after a letter", "aあb", 2, "a"},
        {"first flag of two", jp + us, 12, jp},
        {"no half flag", jp + us, 15, jp},
        {"both flags", jp + us + "x", 16, jp + us},
        {"a flag after a letter", "a" + jp, 5, "a"},
        {"joined family kept whole or left out", "ab" + family, 19, "ab"},
        {"joined family whole", "ab" + family + "c", 20, "ab" + family},
        {"skin tone stays with its hand", thumb, 4, ""},
        {"accent stays with its letter", "ae\u0301", 2, "a"},
        {"letter and accent", "ae\u0301x", 4, "ae\u0301"},
        {"keycap", "1\uFE0F\u20E3", 4, ""},
        {"decomposed hangul syllable", "\u1112\u1161\u11AB", 6, ""},
        {"carriage return and line feed", "a\r\nb", 2, "a"},
        {"broken character at the end", "a\xE3\x81", 2, "a"},
        {"not UTF-8: a plain byte cut", "\x80\x80\x80\x80\x80\x80", 3, "\x80\x80\x80"},
        {"a stray continuation is not a character", "ab\x80\x80", 2, "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutToBytes(c.text, c.max), c.cut) << c.name;
}

TEST(CutToBytesTest, NeverLongerThanTheLimitAndAlwaysAStartOfTheText)
{
    // Every limit over texts mixing one-to-four-byte characters, clusters and broken bytes.
    const std::string texts[] = {
        "Zoe\u0301 \U0001F1EF\U0001F1F5\U0001F44D\U0001F3FD やまだ\r\n\U0001F468\u200D\U0001F469",
        "\xFF\xC3" "a\xE3\x81\x80\xF0\x9F\x98",
    };
    for (const std::string& text : texts) {
        for (size_t max = 0; max <= text.size() + 1; ++max) {
            const std::string cut = CutToBytes(text, max);
            EXPECT_LE(cut.size(), max) << max;
            EXPECT_EQ(text.compare(0, cut.size(), cut), 0) << max;
            EXPECT_LE(CutToBytes(text, max - (max > 0)).size(), cut.size()) << max;
        }
    }
}

} // namespace
