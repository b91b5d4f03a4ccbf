/*
 * Maps each error of the intake, the pages and the replay check to its HTTP status, label, log
 * reason and page texts. The three enums share one constant table, laid end to end, and each
 * RefusalOf overload finds its row by adding the enumerator's value to the start of its section.
 * Nothing is searched at run time, so the order of the rows is what makes the answers right. Two
 * static_asserts check that order and the presence of the texts during compilation.
 */
#include "refusals.h"

#include <cstddef>

namespace {

// A row's kind, so that the compiler checks the table against the enums.
enum class Table { Intake, Page, Replay };
// The constructors are implicit so that a row can open with a bare enumerator, and the
// enumerator's type picks the table. The table is needed beside the value because the enums
// overlap: IntakeError::None and ReplayError::None are both 0.
struct Kind {
    constexpr Kind(IntakeError e) : table(Table::Intake), value(static_cast<int>(e)) {}
    constexpr Kind(PageError e) : table(Table::Page), value(static_cast<int>(e)) {}
    constexpr Kind(ReplayError e) : table(Table::Replay), value(static_cast<int>(e)) {}
    Table table;
    int value;
};

// Only the compile-time check reads kind; the lookups go by position alone.
struct Row {
    Kind kind;
    Refusal refusal;
};

// A new row goes at the position of its enumerator within its own section. The None rows carry
// empty texts rather than null ones, which the check on texts requires.
constexpr Row kRows[] = {
    // The intake's, in the order of IntakeError.
    {IntakeError::None, {200, "none", "ok", "", ""}},
    {IntakeError::Missing, {400, "missing", "no score message", "沒有成績資料", "No score was sent"}},
    {IntakeError::Malformed, {400, "malformed", "the score message is not sealed hexadecimal text",
                              "成績資料格式不正確", "The score is not in the game's format"}},
    {IntakeError::Tampered, {400, "tampered", "the score message is damaged or altered",
                             "成績資料已損壞或被修改", "The score is damaged or altered"}},
    {IntakeError::OtherProduct, {400, "other_product", "the score message is from another game",
                                 "這不是本遊戲的成績", "The score is from another game"}},
    {IntakeError::TimeMismatch, {400, "time_mismatch", "the time text does not match the time",
                                 "時間與成績不符", "The time text does not match the time"}},
    {IntakeError::Implausible, {400, "implausible", "the time is outside the accepted range",
                                "成績超出可接受的範圍", "The time is outside the accepted range"}},
    {IntakeError::BadToken, {400, "bad_token", "the player token is not valid", "玩家代碼無效",
                             "The player token is not valid"}},
    {IntakeError::NameEmpty, {400, "name_empty", "the name is empty", "請輸入名字", "Please enter a name"}},
    {IntakeError::NameTooLong,
     {400, "name_too_long", "the name is longer than 16 bytes",
      "名字太長（最多 16 位元組：16 個英文字母，或 5 個中文或日文字）",
      "The name is longer than 16 bytes (16 letters, or 5 Chinese or Japanese characters)"}},
    {IntakeError::NameInvalid, {400, "name_invalid", "the name holds characters that cannot be shown",
                                "名字含有無法顯示的字元",
                                "The name holds characters that cannot be shown"}},
    {IntakeError::NameDirection, {400, "name_direction", "the name holds text direction controls",
                                  "名字不可含有文字方向控制字元",
                                  "The name may not hold text direction controls"}},
    {IntakeError::NameInvisible, {400, "name_invisible", "the name has no visible character",
                                  "名字必須含有看得見的字元",
                                  "The name needs at least one visible character"}},
    // The pages', in the order of PageError.
    {PageError::RateLimited, {429, "rate_limited", "rate limited", "請求過於頻繁，請稍後再試",
                              "Too many requests; please try again later"}},
    {PageError::Unavailable, {503, "unavailable", "the database did not answer", "排行榜暫時無法使用",
                              "The ranking is unavailable right now"}},
    {PageError::Barred, {403, "barred", "the player is barred", "此玩家不能登錄成績",
                         "This player may not register rides"}},
    {PageError::NotFound, {404, "not_found", "no such path", "找不到這個頁面", "There is no such page"}},
    {PageError::MethodNotAllowed, {405, "method_not_allowed", "method not allowed", "不支援這個請求方法",
                                   "This request method is not supported"}},
    {PageError::NoSuchPlayer, {404, "no_such_player", "no such player", "找不到這位玩家",
                               "There is no such player"}},
    {PageError::BadPage, {400, "bad_page", "a page, offset, limit or period out of range",
                          "頁碼或期間無效", "That page, limit or period is not valid"}},
    // The replay check's, in the order of ReplayError.
    {ReplayError::None, {200, "none", "ok", "", ""}},
    {ReplayError::Missing, {400, "replay_missing", "no replay was sent", "沒有送出重播",
                            "No replay was sent"}},
    {ReplayError::TooLarge, {413, "replay_too_large", "the replay is larger than any ride",
                             "重播檔案太大", "The replay is larger than any ride can be"}},
    {ReplayError::Unreadable, {400, "replay_unreadable", "the replay cannot be read",
                               "重播檔案無法讀取", "The replay cannot be read"}},
    {ReplayError::OtherToken, {400, "replay_other_token", "the replay is another player's",
                               "重播不是這位玩家的", "The replay is another player's"}},
    {ReplayError::OtherTime, {400, "replay_other_time", "the replay's time is not the score's",
                              "重播的時間與成績不符", "The replay's time is not the score's"}},
    {ReplayError::IllegalStart, {400, "replay_illegal_start",
                                 "the replay starts from a state the game cannot be in",
                                 "重播的開始狀態不可能出現", "The replay starts where no ride can"}},
    {ReplayError::PlaysOtherwise, {400, "replay_plays_otherwise",
                                   "the replay played back does not give its result",
                                   "重播播放的結果不符", "The replay does not play to its result"}},
    {ReplayError::TooFast, {400, "replay_too_fast", "the replay presses faster than a person can",
                            "重播的點擊速度超過人的能力",
                            "The replay presses faster than a person can"}},
    {ReplayError::NoSuchReceipt, {400, "no_such_receipt", "no replay was received with that receipt",
                                  "找不到這個重播收據", "No replay was received with that receipt"}},
    {ReplayError::OtherRide, {400, "receipt_other_ride", "the receipt belongs to another ride",
                              "重播收據屬於另一次騎乘", "The receipt belongs to another ride"}},
    {ReplayError::Required, {403, "replay_required", "this server ranks verified rides only",
                             "本排行榜只接受附有重播的成績",
                             "This ranking takes only rides sent with their replay"}},
};

// Each count is the value of the enum's last enumerator plus one, which holds while the enums
// number from 0 without gaps. When an enumerator is appended after the last one, name the new one
// here too, since the check below knows an enum's length only from these lines.
constexpr size_t kIntakeRows = static_cast<size_t>(IntakeError::NameInvisible) + 1;
// Counts page refusals and has nothing to do with the kPageRows of ranking_query.h. Including that
// header here would make the name ambiguous in the RefusalOf functions, which stand outside the
// unnamed namespace.
constexpr size_t kPageRows = static_cast<size_t>(PageError::BadPage) + 1;
constexpr size_t kReplayRows = static_cast<size_t>(ReplayError::Required) + 1;

constexpr bool RowsFollowTheEnums()
{
    // The loop alone would not notice rows missing from the end of the table, as it visits only
    // those present.
    if (std::size(kRows) != kIntakeRows + kPageRows + kReplayRows)
        return false;
    // Works out from the position which enumerator belongs there and compares it with the row's
    // kind. Row 15, for instance, lies past the 13 intake rows and within the 7 page rows, so
    // first is 13 and the row must hold PageError value 2, Barred.
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const Table table = i < kIntakeRows              ? Table::Intake
                            : i < kIntakeRows + kPageRows ? Table::Page
                                                          : Table::Replay;
        const size_t first = table == Table::Intake ? 0
                             : table == Table::Page ? kIntakeRows
                                                    : kIntakeRows + kPageRows;
        if (kRows[i].kind.table != table || kRows[i].kind.value != static_cast<int>(i - first))
            return false;
    }
    return true;
}
static_assert(RowsFollowTheEnums(),
              "kRows must list IntakeError, then PageError, then ReplayError, in order");

// A row that leaves out a text shifts the rest into the wrong fields: every one is given.
constexpr bool EveryRowHasAllItsTexts()
{
    for (const Row& row : kRows) {
        // Members left out of a braced list become null at its end, so whichever text is
        // forgotten, en is the one found null. The status is not checked here.
        if (!row.refusal.key || !row.refusal.reason || !row.refusal.zh || !row.refusal.en)
            return false;
    }
    return true;
}
static_assert(EveryRowHasAllItsTexts(), "a row of kRows lacks its key, reason or words");

} // namespace

// The reference leads into the constant table and stays valid for the whole run. None is a valid
// argument too and gives the row with status 200.
const Refusal& RefusalOf(IntakeError error)
{
    return kRows[static_cast<size_t>(error)].refusal;
}

const Refusal& RefusalOf(PageError error)
{
    // NotFound has value 3, so it reads row 13 + 3 = 16, the one with status 404.
    return kRows[kIntakeRows + static_cast<size_t>(error)].refusal;
}

const Refusal& RefusalOf(ReplayError error)
{
    // Skips both earlier sections: TooLarge has value 2 and reads row 13 + 7 + 2 = 22, with status
    // 413. The index is not checked at run time, so error must be a declared enumerator.
    return kRows[kIntakeRows + kPageRows + static_cast<size_t>(error)].refusal;
}
