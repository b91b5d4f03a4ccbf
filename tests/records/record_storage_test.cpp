// The stored record: byte layout, loading with defaults, saving, and the token file.
#include "records/storage/record_storage.h"

#include "platform/clock.h"
#include "platform/profile_store.h"
#include "platform/work_area.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace {

constexpr const char* kCode = "MX100";
constexpr const char* kDigits = "0123456789ABCDEF";

std::string TokenHex(const InstallToken& token)
{
    MgInfoRecord record{};
    record.token = token;
    const std::array<uint8_t, kRecordBytes> bytes = RecordToBytes(record);
    return HexEncode(bytes.data(), 8);
}

MgInfoRecord SampleRecord()
{
    MgInfoRecord record{};
    record.token = {0x01020304, 0x05060708};
    record.windowX = -2;
    record.windowY = 70000;
    record.totalClicks = 0xA1B2C3D4;
    record.totalPlayMs = 987654321;
    std::strcpy(record.playerName, "Kenta");
    for (int i = 0; i < 4; ++i) {
        std::snprintf(record.ranking[i].timeText, sizeof record.ranking[i].timeText, "%7.3f",
                      (40 - i) * 1.5);
        std::snprintf(record.ranking[i].name, sizeof record.ranking[i].name, "rider%d", i);
        record.ranking[i].timeMs = static_cast<uint32_t>((40 - i) * 1500);
    }
    return record;
}

bool SameBytes(const MgInfoRecord& a, const MgInfoRecord& b) { return RecordToBytes(a) == RecordToBytes(b); }

class RecordStorageTest : public ::testing::Test {
protected:
    std::string* ProfileValue()
    {
        const auto found = store.profile.find({"mgInfo", kCode});
        return found == store.profile.end() ? nullptr : &found->second;
    }
    std::string* TokenValue()
    {
        const auto found = store.tokenFile.find({"vertical settings", kCode});
        return found == store.tokenFile.end() ? nullptr : &found->second;
    }
    // What a load without a usable profile value gives, with the given token.
    void ExpectDefaults(const MgInfoRecord& record, const InstallToken& token)
    {
        EXPECT_EQ(record.token.tickCount, token.tickCount);
        EXPECT_EQ(record.token.calendarTime, token.calendarTime);
        EXPECT_EQ(record.windowX, (1280 - 406) / 2);
        EXPECT_EQ(record.windowY, (1024 - 361) / 2);
        EXPECT_EQ(record.totalClicks, 0u);
        EXPECT_EQ(record.totalPlayMs, 0u);
        EXPECT_STREQ(record.playerName, "あなた");
        for (const RankEntry& entry : record.ranking) {
            EXPECT_STREQ(entry.timeText, "");
            EXPECT_STREQ(entry.name, "");
        }
    }

    platform::ScopedProfileStore store;
    platform::ScopedWorkArea workArea{platform::Rect{0, 0, 1280, 1024}};
    platform::ScopedTestClock clock{123456};
};

TEST_F(RecordStorageTest, FieldOffsetsOfTheStoredBytes)
{
    const std::array<uint8_t, kRecordBytes> b = RecordToBytes(SampleRecord());
    auto u32 = [&](size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
               uint32_t(b[at + 3]) << 24;
    };
    EXPECT_EQ(b[0], 0x04); // little-endian
    EXPECT_EQ(u32(0), 0x01020304u);
    EXPECT_EQ(u32(4), 0x05060708u);
    EXPECT_EQ(u32(8), 0xFFFFFFFEu);
    EXPECT_EQ(u32(12), 70000u);
    EXPECT_EQ(u32(16), 0xA1B2C3D4u);
    EXPECT_EQ(u32(20), 987654321u);
    EXPECT_EQ(std::memcmp(&b[24], "Kenta\0", 6), 0);
    for (int i = 0; i < 4; ++i) {
        const size_t entry = 44 + 32 * size_t(i);
        char text[10];
        std::snprintf(text, sizeof text, "%7.3f", (40 - i) * 1.5);
        EXPECT_EQ(std::memcmp(&b[entry], text, 8), 0) << i;
        EXPECT_EQ(b[entry + 8], 0) << i;
        EXPECT_EQ(std::memcmp(&b[entry + 9], "rider", 5), 0) << i;
        EXPECT_EQ(u32(entry + 28), uint32_t((40 - i) * 1500)) << i;
    }
    EXPECT_EQ(u32(44 + 32 * 9 + 28), 0u);
}

TEST_F(RecordStorageTest, EmptyProfileGivesDefaultsAndWritesANewToken)
{
    const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    MgInfoRecord record;
    std::memset(&record, 0x55, sizeof record);
    LoadRecord(&record, kCode);
    const uint32_t after = static_cast<uint32_t>(std::time(nullptr));

    EXPECT_EQ(record.token.tickCount, 123456u);
    EXPECT_GE(record.token.calendarTime, before);
    EXPECT_LE(record.token.calendarTime, after);
    ExpectDefaults(record, record.token);
    ASSERT_NE(TokenValue(), nullptr);
    EXPECT_EQ(*TokenValue(), TokenHex(record.token));
    EXPECT_EQ(ProfileValue(), nullptr); // loading never writes the profile
    EXPECT_EQ(store.profileWrites, 0);
    EXPECT_EQ(store.tokenFileWrites, 1);
}

TEST_F(RecordStorageTest, SavedRecordLoadsBackAndRefreshesTheTokenFile)
{
    const MgInfoRecord saved = SampleRecord();
    ASSERT_TRUE(SaveRecord(saved, kCode));
    ASSERT_NE(ProfileValue(), nullptr);
    EXPECT_EQ(ProfileValue()->size(), kSealedRecordChars);
    EXPECT_EQ(ProfileValue()->find_first_not_of(kDigits), std::string::npos);
    std::vector<uint8_t> unsealed;
    ASSERT_TRUE(Unseal(*ProfileValue(), kRecordBytes, &unsealed));
    const std::array<uint8_t, kRecordBytes> bytes = RecordToBytes(saved);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), unsealed.begin()));

    store.tokenFile.clear();
    MgInfoRecord loaded;
    LoadRecord(&loaded, kCode);
    EXPECT_TRUE(SameBytes(loaded, saved));
    ASSERT_NE(TokenValue(), nullptr);
    EXPECT_EQ(*TokenValue(), "0403020108070605");
}

TEST_F(RecordStorageTest, AnySingleChangedHexCharacterFallsBackToDefaults)
{
    ASSERT_TRUE(SaveRecord(SampleRecord(), kCode));
    const std::string good = *ProfileValue();
    const InstallToken token{0x01020304, 0x05060708};
    ASSERT_TRUE(WriteToken(kCode, SampleRecord()));
    for (size_t pos = 0; pos < good.size(); ++pos) {
        for (const char* d = kDigits; *d; ++d) {
            if (*d == good[pos])
                continue;
            std::string changed = good;
            changed[pos] = *d;
            *ProfileValue() = changed;
            MgInfoRecord record;
            LoadRecord(&record, kCode);
            ASSERT_EQ(record.totalClicks, 0u) << "position " << pos << " digit " << *d;
            ASSERT_EQ(record.ranking[0].timeText[0], '\0') << "position " << pos;
            ASSERT_EQ(record.token.tickCount, token.tickCount) << "position " << pos;
            ASSERT_EQ(record.token.calendarTime, token.calendarTime) << "position " << pos;
        }
    }
}

TEST_F(RecordStorageTest, ProfileValuesByLengthAndCase)
{
    ASSERT_TRUE(SaveRecord(SampleRecord(), kCode));
    const std::string good = *ProfileValue();
    std::string lower = good;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Case {
        const char* what;
        std::string value;
        bool accepted;
    };
    const Case cases[] = {
        {"the sealed record", good, true},
        {"733 characters, valid first 732", good + "0", true},
        {"733 characters, odd last one", good + "~", true},
        {"731 characters", good.substr(0, 731), false},
        {"734 characters", good + "00", false},
        {"lower case", lower, false},
        {"garbage", std::string(732, 'Q'), false},
        {"empty", "", false},
        {"a seal of another length", Seal(reinterpret_cast<const uint8_t*>("0123456789"), 10), false},
    };
    for (const Case& c : cases) {
        *ProfileValue() = c.value;
        MgInfoRecord record;
        LoadRecord(&record, kCode);
        EXPECT_EQ(record.totalClicks == SampleRecord().totalClicks, c.accepted) << c.what;
        if (!c.accepted)
            ExpectDefaults(record, InstallToken{0x01020304, 0x05060708});
    }
}

TEST_F(RecordStorageTest, DeletingTheProfileValueKeepsTheTokenFromTheTokenFile)
{
    MgInfoRecord first;
    LoadRecord(&first, kCode);
    const InstallToken token = first.token;
    first.totalClicks = 99;
    std::strcpy(first.playerName, "Ana");
    PlaceResult(&first, " 12.345", 12345);
    ASSERT_TRUE(SaveRecord(first, kCode));

    store.profile.clear();
    clock.advance(5000); // a new token would differ
    MgInfoRecord second;
    LoadRecord(&second, kCode);
    ExpectDefaults(second, token);
}

TEST_F(RecordStorageTest, TokenFileValues)
{
    struct Case {
        const char* value; // nullptr: no entry
        bool restored;
        InstallToken token;
    };
    const Case cases[] = {
        {"0100000002000000", true, {1, 2}},
        {"FFFFFFFF0000FF00", true, {0xFFFFFFFF, 0x00FF0000}},
        {"0100000002000000X", true, {1, 2}}, // a 17th character is ignored
        {nullptr, false, {}},
        {"", false, {}},
        {"_default", false, {}},
        {"0100000002", false, {}},
        {"010000000200000", false, {}},
        {"010000000200000000", false, {}},
        {"0a00000002000000", false, {}},
        {"not a token at all", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        store.tokenFile.clear();
        if (c.value)
            store.tokenFile[{"vertical settings", kCode}] = c.value;
        clock.advance(1);
        MgInfoRecord record{};
        EXPECT_EQ(RestoreToken(kCode, &record), c.restored) << (c.value ? c.value : "(none)");
        if (c.restored) {
            EXPECT_EQ(record.token.tickCount, c.token.tickCount);
            EXPECT_EQ(record.token.calendarTime, c.token.calendarTime);
            EXPECT_EQ(*TokenValue(), c.value); // left as it was
        } else {
            EXPECT_EQ(record.token.tickCount, clock.nowMs()) << (c.value ? c.value : "(none)");
            ASSERT_NE(TokenValue(), nullptr);
            EXPECT_EQ(*TokenValue(), TokenHex(record.token)); // the new token was written
        }
    }
}

TEST(DefaultWindowPositionTest, CentresOnTheWorkAreaSizeOnly)
{
    struct Case {
        platform::Rect area;
        int x;
        int y;
    };
    const Case cases[] = {
        {{0, 0, 1280, 1024}, 437, 331},
        {{0, 0, 1920, 1040}, 757, 339},
        {{100, 50, 900, 650}, 197, 119}, // the area's own left and top are not added
        {{0, 0, 406, 361}, 0, 0},
        {{0, 0, 405, 360}, 0, 0},   // -1 / 2 truncates toward zero
        {{0, 0, 400, 300}, -3, -30},
    };
    for (const Case& c : cases) {
        platform::ScopedProfileStore store;
        platform::ScopedWorkArea area(c.area);
        MgInfoRecord record;
        LoadRecord(&record, kCode);
        EXPECT_EQ(record.windowX, c.x) << c.area.width() << "x" << c.area.height();
        EXPECT_EQ(record.windowY, c.y) << c.area.width() << "x" << c.area.height();
    }
}

TEST(DefaultWindowPositionTest, WithoutAWorkAreaTheWindowGoesToTheOrigin)
{
    platform::ScopedProfileStore store;
    MgInfoRecord record;
    std::memset(&record, 0x55, sizeof record);
    LoadRecord(&record, kCode);
    EXPECT_EQ(record.windowX, 0);
    EXPECT_EQ(record.windowY, 0);
}

TEST_F(RecordStorageTest, AFailedSaveIsReportedAndKeepsTheOldValue)
{
    ASSERT_TRUE(SaveRecord(SampleRecord(), kCode));
    const std::string old = *ProfileValue();
    store.failWrites = true;
    MgInfoRecord changed = SampleRecord();
    changed.totalClicks = 1;
    EXPECT_FALSE(SaveRecord(changed, kCode));
    EXPECT_EQ(*ProfileValue(), old);
    EXPECT_FALSE(WriteToken(kCode, changed));
}

TEST(RecordStorageWithoutStoreTest, LoadGivesDefaultsAndSaveFails)
{
    platform::ScopedTestClock clock(77);
    MgInfoRecord record;
    LoadRecord(&record, kCode);
    EXPECT_EQ(record.token.tickCount, 77u);
    EXPECT_STREQ(record.playerName, "あなた");
    EXPECT_FALSE(SaveRecord(record, kCode));

    platform::ScopedProfileStore store;
    EXPECT_FALSE(SaveRecord(record, ""));
    EXPECT_FALSE(SaveRecord(record, nullptr));
    EXPECT_TRUE(store.profile.empty());
}

TEST_F(RecordStorageTest, LoadedTextsAlwaysEndInsideTheirFields)
{
    std::array<uint8_t, kRecordBytes> bytes;
    bytes.fill('A'); // no terminator anywhere
    *&store.profile[{"mgInfo", kCode}] = Seal(bytes.data(), bytes.size());
    MgInfoRecord record;
    LoadRecord(&record, kCode);
    EXPECT_EQ(std::strlen(record.playerName), sizeof record.playerName - 1);
    for (const RankEntry& entry : record.ranking) {
        EXPECT_EQ(std::strlen(entry.timeText), sizeof entry.timeText - 1);
        EXPECT_EQ(std::strlen(entry.name), sizeof entry.name - 1);
    }
    EXPECT_EQ(record.totalClicks, 0x41414141u); // otherwise as stored
}

} // namespace
