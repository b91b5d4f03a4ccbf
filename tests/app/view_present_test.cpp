// The picture window shows each presented frame by writing it into the window's backing store
// itself (once the store holds the picture, only the parts that changed), and a paint that the
// window system asks for shows the picture too.
#include "app/cmg_view.h"
#include "media/display.h"
#include "platform/surface.h"

#include "support/present_support.h"
#include "support/started_frame.h"

#include <QBackingStore>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ViewPresentTest : public test::StartedFrameTest {
protected:
    void SetUp() override
    {
        test::StartedFrameTest::SetUp();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }

    // The offscreen platform's store is an image.
    QRgb shown(int x, int y) const { return test::storePixel(frame, x, y); }
};

TEST_F(ViewPresentTest, PresentWritesTheFrameIntoTheBackingStore)
{
    test::PaintCounter counter;
    frame->View()->installEventFilter(&counter);
    test::composeFlat(200, 30, 10);
    ASSERT_EQ(klDrawPresent(), 1);
    EXPECT_EQ(counter.paints, 0); // no trip through the toolkit's paint
    frame->View()->removeEventFilter(&counter);
    EXPECT_EQ(shown(0, 0), qRgb(200, 30, 10));
    EXPECT_EQ(shown(399, 299), qRgb(200, 30, 10));
    test::composeFlat(0, 90, 250);
    klDrawPresent();
    EXPECT_EQ(shown(200, 150), qRgb(0, 90, 250));
}

TEST_F(ViewPresentTest, OnceTheStoreHoldsThePictureOnlyTheChangedPartsAreWritten)
{
    test::composeFlat(200, 30, 10);
    klDrawPresent(); // nothing marked: the whole picture
    // Every pixel of the back surface changes, but only one part is said to: what the store
    // shows outside it proves that nothing else was converted.
    test::composeFlat(0, 90, 250);
    klDrawMarkChanged({10, 20, 50, 60});
    klDrawPresent();
    EXPECT_EQ(shown(10, 20), qRgb(0, 90, 250));
    EXPECT_EQ(shown(49, 59), qRgb(0, 90, 250));
    EXPECT_EQ(shown(50, 20), qRgb(200, 30, 10));
    EXPECT_EQ(shown(10, 60), qRgb(200, 30, 10));
    EXPECT_EQ(shown(399, 299), qRgb(200, 30, 10));
}

TEST_F(ViewPresentTest, APaintMakesTheNextPresentWhole)
{
    test::composeFlat(200, 30, 10);
    klDrawPresent();
    // A paint draws the picture into the store through the toolkit, which may have drawn only
    // where it was asked to: the next present gives the store the whole picture again.
    frame->View()->repaint();
    test::composeFlat(0, 90, 250);
    klDrawMarkChanged({10, 20, 50, 60});
    klDrawPresent();
    EXPECT_EQ(shown(10, 20), qRgb(0, 90, 250));
    EXPECT_EQ(shown(200, 150), qRgb(0, 90, 250));
    // From then on, the changed parts alone.
    test::composeFlat(5, 5, 5);
    klDrawMarkChanged({0, 0, 8, 8});
    klDrawPresent();
    EXPECT_EQ(shown(0, 0), qRgb(5, 5, 5));
    EXPECT_EQ(shown(200, 150), qRgb(0, 90, 250));
}

TEST_F(ViewPresentTest, WindowSystemPaintShowsThePicture)
{
    test::composeFlat(10, 220, 40);
    klDrawPresent();
    // Something else is drawn over the picture in the store; the window system then asks for
    // the picture again, and the paint has the game present its last frame.
    test::composeFlat(60, 60, 60);
    klDrawPresent();
    test::composeFlat(10, 220, 40); // composed, not yet presented
    frame->View()->repaint();
    EXPECT_EQ(shown(5, 5), qRgb(10, 220, 40));
    EXPECT_EQ(shown(399, 299), qRgb(10, 220, 40));
}

} // namespace
