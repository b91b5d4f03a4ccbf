// flex_paint.h -- the system colours and the small GDI-like drawing steps that the
// self-painted controls (picture buttons, separators, tips) share.
// Colours come from the application palette, so that every control agrees on them.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

enum class SysColor {
    ButtonFace,      // control background
    ButtonHighlight, // light edge of 3-D borders
    ButtonShadow,    // dark edge of 3-D borders
    ButtonText,      // captions
    InfoBk,          // tooltip background
    InfoText,        // tooltip text
    WindowFrame,     // thin window borders
};

QColor mgSysColor(SysColor color);

// A 3-D rectangle one pixel wide: top and left in `topLeft`, bottom and right in
// `bottomRight`; the top-right and bottom-left corner pixels belong to the bottom-right side.
void mgDraw3dRect(QPainter* pDC, const QRect& rect, const QColor& topLeft,
                  const QColor& bottomRight);

// A one-pixel line from `from` to `to`, the end point excluded; horizontal or vertical only.
void mgDrawLine(QPainter* pDC, QPoint from, QPoint to, const QColor& color);

// The embossed look of a disabled picture: every ink pixel (not pure white, not fully
// transparent) drawn in the highlight colour one pixel down-right, then in the shadow colour.
void mgDrawEmbossed(QPainter* pDC, int x, int y, const QImage& picture);

// Text with an ampersand prefix (the next character underlined, "&&" a plain ampersand),
// top-left at (x, y); disabled text is embossed like a picture.
void mgDrawPrefixText(QPainter* pDC, int x, int y, const QString& text, bool disabled);
