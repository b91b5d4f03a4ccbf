// Every static text and button caption of every dialog, with the fonts the game installs and
// the longest texts the dialogs can be given, is drawn whole inside its control, inside the
// dialog, and under no other control.
#include "dialog_test_util.h"
#include "ui/button/cflex_button.h"
#include "ui/button/cflex_image.h"
#include "ui/dialogs/cmg_about_dlg.h"
#include "ui/dialogs/cmg_cgi_path_dlg.h"
#include "ui/dialogs/cmg_name_dlg.h"
#include "ui/dialogs/cmg_record_dlg.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Where a control draws its text, in dialog coordinates: the ink of each laid-out line, and
// the room the control shows of it.
struct TextPlace {
    QWidget* control;
    QString text;
    std::vector<QRect> lines; // ink of each line
    QRect available;

    QRect drawn() const
    {
        QRect all;
        for (const QRect& line : lines)
            all |= line;
        return all;
    }
};

QString Describe(const TextPlace& place)
{
    const auto rect = [](const QRect& r) {
        return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return QStringLiteral("%1 \"%2\": ink %3 in %4 line(s), room %5")
        .arg(QString::fromLatin1(place.control->metaObject()->className()), place.text,
             rect(place.drawn()))
        .arg(place.lines.size())
        .arg(rect(place.available));
}

// The text as drawn when an ampersand marks a mnemonic ("&&" is a plain ampersand).
QString WithoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Lays text out as the controls draw it: from the top of room, aligned per line, wrapped at
// the line breaks the text allows when wrap is set; returns each line's ink.
std::vector<QRect> LineInks(const QString& text, const QFont& font, const QRect& room,
                            Qt::Alignment align, bool wrap, bool centreVertically)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap ? room.width() : 1e6);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();

    const QFontMetrics metrics(font);
    const qreal top = centreVertically ? room.top() + (room.height() - height) / 2 : room.top();
    std::vector<QRect> inks;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QString part = text.mid(line.textStart(), line.textLength()).trimmed();
        if (part.isEmpty())
            continue;
        const qreal width = metrics.horizontalAdvance(part);
        qreal x = room.left();
        if (align & Qt::AlignRight)
            x = room.left() + room.width() - width;
        else if (align & Qt::AlignHCenter)
            x = room.left() + (room.width() - width) / 2;
        const qreal baseline = top + line.y() + line.ascent();
        inks.push_back(metrics.tightBoundingRect(part).translated(qRound(x), qRound(baseline)));
    }
    return inks;
}

std::vector<QRect> Translated(std::vector<QRect> rects, QPoint offset)
{
    for (QRect& rect : rects)
        rect.translate(offset);
    return rects;
}

std::optional<TextPlace> LabelText(QLabel* label)
{
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return std::nullopt;
    const bool mnemonic = label->textFormat() != Qt::PlainText && label->buddy();
    const QString text = mnemonic ? WithoutMnemonic(label->text()) : label->text();
    const QRect room = label->contentsRect();
    const std::vector<QRect> inks =
        LineInks(text, label->font(), room, label->alignment(), label->wordWrap(), false);
    return TextPlace{label, label->text(), Translated(inks, label->pos()),
                     room.translated(label->pos())};
}

// A push button draws its caption on one line, centred in the style's contents rectangle.
std::optional<TextPlace> PushButtonText(QPushButton* button)
{
    if (button->text().isEmpty())
        return std::nullopt;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const std::vector<QRect> inks = LineInks(WithoutMnemonic(button->text()), button->font(), room,
                                             Qt::AlignHCenter, false, true);
    return TextPlace{button, button->text(), Translated(inks, button->pos()),
                     room.translated(button->pos())};
}

// A picture button sets its picture, a 5-pixel gap and its caption side by side, centred
// inside its one-pixel border.
std::optional<TextPlace> FlexButtonText(CFlexButton* button)
{
    const QString caption = button->GetWindowText();
    if (caption.isEmpty())
        return std::nullopt;
    const CFlexImage* picture = button->m_images[0].get();
    const int iw = picture ? picture->m_nWidth : 0;
    const int ih = picture ? picture->m_nHeight : 0;
    const QFontMetrics metrics(button->font());
    const int tw = metrics.horizontalAdvance(WithoutMnemonic(caption));
    const QRect room = button->rect().adjusted(1, 1, -1, -1);
    const int left = (button->width() - iw - tw - 5) / 2;
    QRect content(left, (button->height() - std::max(ih, metrics.height())) / 2,
                  iw + 5 + tw, std::max(ih, metrics.height()));
    return TextPlace{button, caption, {content.translated(button->pos())},
                     room.translated(button->pos())};
}

std::vector<TextPlace> TextsOf(QWidget* dialog)
{
    std::vector<TextPlace> places;
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        std::optional<TextPlace> place;
        if (auto* label = qobject_cast<QLabel*>(child))
            place = LabelText(label);
        else if (auto* button = qobject_cast<QPushButton*>(child))
            place = PushButtonText(button);
        else if (auto* flex = qobject_cast<CFlexButton*>(child))
            place = FlexButtonText(flex);
        if (place)
            places.push_back(*place);
    }
    return places;
}

// Controls that would hide a text drawn under them: everything but plain frames (a group
// box or a picture's edge may stand around texts).
std::vector<QWidget*> CoveringControls(QWidget* dialog)
{
    std::vector<QWidget*> controls;
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && child->metaObject() != &QFrame::staticMetaObject)
            controls.push_back(child);
    }
    return controls;
}

std::vector<QString> Misfits(QWidget* dialog)
{
    std::vector<QString> misfits;
    const std::vector<QWidget*> others = CoveringControls(dialog);
    for (const TextPlace& place : TextsOf(dialog)) {
        if (!place.available.contains(place.drawn()))
            misfits.push_back(Describe(place) + QStringLiteral(" does not fit its control"));
        if (!dialog->rect().contains(place.drawn()))
            misfits.push_back(Describe(place) + QStringLiteral(" runs out of the dialog"));
        for (QWidget* other : others) {
            const bool covers = std::any_of(place.lines.begin(), place.lines.end(),
                                            [&](const QRect& line) {
                                                return other->geometry().intersects(line);
                                            });
            if (other != place.control && covers) {
                misfits.push_back(Describe(place) + QStringLiteral(" lies under ") +
                                  QString::fromLatin1(other->metaObject()->className()) +
                                  QLatin1Char(' ') + other->objectName());
            }
        }
    }
    return misfits;
}

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(MgInfoRecord&, const MgGameInfo&)> open;
    int minTexts; // a dialog whose texts are not found would pass for nothing
};

// The widest values each text can take: a ten-character ride time, placing 10, 16-byte
// names, the largest play time and click count.
MgInfoRecord WidestRecord()
{
    std::vector<test::Row> rows;
    for (int i = 0; i < kRankCount - 1; ++i)
        rows.push_back({"9999.999", "WWWWWWWWWWWWWWWW", 9999999u - static_cast<uint32_t>(i)});
    MgInfoRecord record = test::MakeRecord(rows, "WWWWWWWWWWWWWWWW");
    record.totalPlayMs = 0xFFFFFFFFu;
    record.totalClicks = 0xFFFFFFFFu;
    return record;
}

const DialogCase kDialogs[] = {
    {"name entry",
     [](MgInfoRecord& record, const MgGameInfo& info) -> std::unique_ptr<QWidget> {
         return std::make_unique<CMgNameDlg>(nullptr, record, info,
                                             PlaceResult(&record, "  1.000", 1000));
     },
     4},
    {"records",
     [](MgInfoRecord& record, const MgGameInfo& info) -> std::unique_ptr<QWidget> {
         return std::make_unique<CMgRecordDlg>(nullptr, record, info, 0);
     },
     3},
    {"ranking path",
     [](MgInfoRecord&, const MgGameInfo&) -> std::unique_ptr<QWidget> {
         return std::make_unique<CMgCgiPathDlg>(nullptr);
     },
     2},
    {"about",
     [](MgInfoRecord& record, const MgGameInfo& info) -> std::unique_ptr<QWidget> {
         return std::make_unique<CMgAboutDlg>(nullptr, record, info);
     },
     9},
};

TEST(DialogTexts, EveryTextFitsItsControlWithTheInstalledFonts)
{
    // Measuring with a stand-in face would prove nothing about what players see.
    ASSERT_TRUE(QFontInfo(mgTemplateFont(9)).family().contains(QStringLiteral("CJK")))
        << QFontInfo(mgTemplateFont(9)).family().toStdString();
    const MgGameInfo info = test::RodeoInfo();
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.name);
        MgInfoRecord record = WidestRecord();
        std::unique_ptr<QWidget> dialog = c.open(record, info);
        dialog->show();
        EXPECT_GE(TextsOf(dialog.get()).size(), static_cast<size_t>(c.minTexts));
        for (const QString& misfit : Misfits(dialog.get()))
            ADD_FAILURE() << misfit.toStdString();
    }
}

// The check itself: a label that wraps past its height, a caption wider than its button and
// a label under a button are each reported.
TEST(DialogTexts, TheCheckFindsTextsThatDoNotFit)
{
    struct Case {
        const char* name;
        std::function<void(CMgTemplateDialog&)> build;
    };
    const Case cases[] = {
        {"second line cut off",
         [](CMgTemplateDialog& d) { d.AddText(kIdStatic, QStringLiteral("將成績寄送回 TAPPERHOUSE"), 4, 4, 48, 9); }},
        {"caption wider than its button",
         [](CMgTemplateDialog& d) {
             d.AddButton(kIdOk, QStringLiteral("ranking cgi path"), 4, 4, 30, 14, true);
         }},
        {"label under a button",
         [](CMgTemplateDialog& d) {
             d.AddText(kIdStatic, QStringLiteral("名稱："), 4, 4, 40, 8);
             d.AddButton(kIdOk, QStringLiteral("確定"), 20, 2, 50, 14, true);
         }},
        {"label out of the dialog",
         [](CMgTemplateDialog& d) { d.AddText(kIdStatic, QStringLiteral("名稱："), 90, 4, 40, 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMgTemplateDialog dialog(nullptr, QStringLiteral("test"), 100, 40);
        c.build(dialog);
        dialog.show();
        EXPECT_FALSE(Misfits(&dialog).empty());
    }
}

} // namespace
