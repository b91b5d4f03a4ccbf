// record_table.h -- writes the top-ten table onto the records dialog's table picture.
// The only code that draws the rows: name, time and unit of each entry, a grey (or dark
// yellow) shadow and a white (or yellow) face one pixel up and left, stopping at the first
// empty entry. Positions are pixels of the 350 x 232 table picture.
#pragma once

#include "records/core/mg_info_record.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <cstddef>

inline constexpr int kTableWidth = 350;
inline constexpr int kTableHeight = 232;

// Row geometry and colours of the table.
struct RecordTableLayout {
    static constexpr int kFirstRowY = 35;
    static constexpr int kRowStep = 19;
    static constexpr int kNameX = 44;
    static constexpr int kTimeLeft = 199;  // time text right-aligned in [left, right)
    static constexpr int kTimeRight = 272;
    static constexpr int kTimeBoxHeight = 32;
    static constexpr int kUnitX = 280;
    static constexpr int kFontPoints = 12;
};
inline const QColor kRowShadow(128, 128, 128);
inline const QColor kRowFace(255, 255, 255);
inline const QColor kHighlightShadow(152, 144, 6);
inline const QColor kHighlightFace(255, 255, 0);

// A text field of the record as UTF-8, read no further than its size even when a damaged
// record left it without its terminator.
QString mgRecordText(const char* field, std::size_t size);

// Returns the table picture with the rows written; highlight 0..9, or -1 for none.
QImage mgDrawRecordTable(const QImage& background, const MgInfoRecord& record,
                         const QString& unit, int highlight);
