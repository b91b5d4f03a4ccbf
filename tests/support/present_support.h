// present_support.h -- what the present tests share: a count of the paints a widget receives,
// a back surface filled with one colour, as a composed frame would leave it, and a pixel of
// the picture as the window's backing store holds it.
#pragma once

#include "app/cmg_frame.h"
#include "app/cmg_view.h"
#include "media/display.h"
#include "media/media_types.h"
#include "platform/surface.h"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QObject>

#include <gtest/gtest.h>

namespace test {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

inline void composeFlat(uint8_t r, uint8_t g, uint8_t b)
{
    platform::Surface* back = klDrawBackSurface();
    ASSERT_NE(back, nullptr);
    back->fill({0, 0, kPictureWidth, kPictureHeight}, platform::rawFromRgb(back->format(), r, g, b));
}

// The picture's pixel (x, y) in the frame's backing store, 0 where the store is no image.
inline QRgb storePixel(const CMgFrame* frame, int x, int y)
{
    QPaintDevice* device = frame->backingStore()->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return 0;
    const QPoint at = frame->View()->mapTo(frame, QPoint(x, y));
    return static_cast<QImage*>(device)->pixel(at) | 0xFF000000u;
}

} // namespace test
