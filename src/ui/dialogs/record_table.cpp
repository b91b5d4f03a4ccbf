#include "ui/dialogs/record_table.h"

#include "ui/dialogs/dialog_template.h"
#include "ui/shown_texts.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstring>

namespace {

// The rows' coordinates name the top of a character cell as tall as the font's em. The
// ideographic em box of a CJK face stands 88% above the baseline.
constexpr double kEmAscent = 0.88;

struct RowTexts {
    QString name;
    QString time;
    QString unit;
};

// Text drawn from (x, baseline), cut off at the edges of its column.
void DrawInColumn(QPainter& painter, const QRect& column, int x, int baseline,
                  const QString& text)
{
    painter.save();
    painter.setClipRect(column);
    painter.drawText(x, baseline, text);
    painter.restore();
}

void DrawRowTexts(QPainter& painter, const RowTexts& row, int y, int offset, int baselineDrop)
{
    const QFontMetrics metrics(painter.font());
    const int baseline = y - offset + baselineDrop;
    const int top = y - offset;
    const int height = RecordTableLayout::kTimeBoxHeight;
    // A name as wide as its bytes allow stops where the time column begins.
    const QRect nameColumn(RecordTableLayout::kNameX - offset, top,
                           RecordTableLayout::kTimeLeft - RecordTableLayout::kNameX, height);
    DrawInColumn(painter, nameColumn, nameColumn.left(), baseline, row.name);
    // The time is right-aligned in its box and clipped to it.
    const QRect timeBox(RecordTableLayout::kTimeLeft - offset, top,
                        RecordTableLayout::kTimeRight - RecordTableLayout::kTimeLeft, height);
    DrawInColumn(painter, timeBox, timeBox.right() + 1 - metrics.horizontalAdvance(row.time),
                 baseline, row.time);
    painter.drawText(RecordTableLayout::kUnitX - offset, baseline, row.unit);
}

} // namespace

QString mgRecordText(const char* field, std::size_t size)
{
    const std::size_t length = strnlen(field, size);
    return QString::fromUtf8(field, static_cast<qsizetype>(length));
}

QImage mgDrawRecordTable(const QImage& background, const MgInfoRecord& record,
                         const QString& unit, int highlight)
{
    QImage table = background.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&table);
    QFont font = mgTemplateFont(RecordTableLayout::kFontPoints, QFont::Bold);
    // A 16-colour table: the rows are written in their exact colours, without smoothing.
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    const int baselineDrop = static_cast<int>(font.pixelSize() * kEmAscent + 0.5);

    for (int i = 0; i < kRankCount; ++i) {
        const RankEntry& entry = record.ranking[i];
        if (entry.timeText[0] == '\0')
            break;
        const RowTexts row{mgShownPlayerName(mgRecordText(entry.name, sizeof entry.name)),
                           mgRecordText(entry.timeText, sizeof entry.timeText), unit};
        const int y = RecordTableLayout::kFirstRowY + RecordTableLayout::kRowStep * i;
        const bool lit = i == highlight;
        painter.setPen(lit ? kHighlightShadow : kRowShadow);
        DrawRowTexts(painter, row, y, 0, baselineDrop);
        painter.setPen(lit ? kHighlightFace : kRowFace);
        DrawRowTexts(painter, row, y, 1, baselineDrop);
    }
    painter.end();
    return table;
}
