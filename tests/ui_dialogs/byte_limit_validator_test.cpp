// The byte limit of a line edit: what fits of a typed, pasted or committed insertion is kept,
// in whole characters, wherever it goes in, and an insertion of which nothing fits is refused.
#include "ui/dialogs/byte_limit_validator.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kLimit = 16;

const QString kFlags = QStringLiteral("\U0001F1EF\U0001F1F5\U0001F1FA\U0001F1F8"); // 2 x 8 bytes
const QString kFamily = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // 18 bytes

void Commit(QLineEdit* edit, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

struct Case {
    const char* name;
    QString before;
    int selectFrom; // cursor, or start of the selection
    int selectLength;
    std::function<void(QLineEdit*)> insert;
    QString after;
    int cursor;
};

TEST(ByteLimitValidator, KeepsWhatFitsOfAnInsertionInWholeCharacters)
{
    const Case cases[] = {
        {"nineteen letters pasted", "", 0, 0,
         [](QLineEdit* e) { e->insert(QStringLiteral("ABCDEFGHIJKLMNOPQRS")); },
         "ABCDEFGHIJKLMNOP", 16},
        {"an input method commits 18 bytes", "", 0, 0,
         [](QLineEdit* e) { Commit(e, QStringLiteral("やまだたろう")); }, QStringLiteral("やまだたろ"), 5},
        {"pasted into the middle", "abcdefgh", 4, 0,
         [](QLineEdit* e) { e->insert(QStringLiteral("0123456789")); }, "abcd01234567efgh", 12},
        {"pasted over a selection", "ABCDEFGHIJKLMNOP", 4, 4,
         [](QLineEdit* e) { e->insert(QStringLiteral("やまだ")); }, QStringLiteral("ABCDやIJKLMNOP"), 5},
        {"the first flag fits, the second not", "abcdefgh", 8, 0,
         [](QLineEdit* e) { e->insert(kFlags); }, QStringLiteral("abcdefgh") + kFlags.left(4), 12},
        {"no half flag", "abcdefghij", 10, 0, [](QLineEdit* e) { e->insert(kFlags); },
         "abcdefghij", 10},
        {"a joined emoji too long as a whole", "", 0, 0, [](QLineEdit* e) { e->insert(kFamily); },
         "", 0},
        {"a letter typed into a full field", "ABCDEFGHIJKLMNOP", 16, 0,
         [](QLineEdit* e) { QTest::keyClicks(e, QStringLiteral("x")); }, "ABCDEFGHIJKLMNOP", 16},
        {"an insertion that fits whole", "abc", 3, 0,
         [](QLineEdit* e) { Commit(e, QStringLiteral("やま")); }, QStringLiteral("abcやま"), 5},
        {"pasted from the clipboard", "", 0, 0,
         [](QLineEdit* e) {
             QApplication::clipboard()->setText(QStringLiteral("0123456789ABCDEFGH"));
             e->paste();
         },
         "0123456789ABCDEF", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit;
        edit.setText(c.before);
        new CMgByteLimitValidator(kLimit, &edit);
        edit.show();
        edit.setFocus();
        edit.setSelection(c.selectFrom, c.selectLength);
        if (c.selectLength == 0)
            edit.setCursorPosition(c.selectFrom);
        c.insert(&edit);
        EXPECT_EQ(edit.text(), c.after) << edit.text().toStdString();
        EXPECT_EQ(edit.cursorPosition(), c.cursor);
        EXPECT_LE(edit.text().toUtf8().size(), kLimit);
    }
}

} // namespace
