// present_support.h -- what the present tests share: a count of the paints a widget receives,
// and a back surface filled with one colour, as a composed frame would leave it.
#pragma once

#include "media/display.h"
#include "platform/surface.h"

#include <QEvent>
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

} // namespace test
