// The real pointer control: putting the pointer back where it was just read never undoes a
// move the user made in between, and readings are reused for a few milliseconds only.
#include "platform/clock.h"
#include "platform/qt/qt_cursor.h"

#include <QCursor>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(QtCursorControl, SettingTheJustReadPositionKeepsTheUsersMove)
{
    platform::ScopedTestClock clock(5000);
    QWidget picture;
    platform::QtCursorControl control(&picture);
    QCursor::setPos(100, 100);
    const platform::Point read = control.position();
    ASSERT_EQ(read, (platform::Point{100, 100}));

    QCursor::setPos(150, 120); // the user moves the mouse between the read and the set
    control.setPosition(read);
    EXPECT_EQ(QCursor::pos(), QPoint(150, 120));

    control.setPosition({30, 40}); // a real change still moves the pointer
    EXPECT_EQ(QCursor::pos(), QPoint(30, 40));
}

TEST(QtCursorControl, ReadingsAreReusedForEightMilliseconds)
{
    platform::ScopedTestClock clock(5000);
    QWidget picture;
    platform::QtCursorControl control(&picture);
    QCursor::setPos(10, 10);
    EXPECT_EQ(control.position(), (platform::Point{10, 10}));
    QCursor::setPos(20, 20);
    clock.advance(7);
    EXPECT_EQ(control.position(), (platform::Point{10, 10}));
    clock.advance(1);
    EXPECT_EQ(control.position(), (platform::Point{20, 20}));
}

TEST(QtCursorControl, VisibilityFollowsTheShowCounter)
{
    QWidget picture;
    platform::QtCursorControl control(&picture);
    EXPECT_EQ(control.show(false), -1);
    EXPECT_EQ(picture.cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(control.show(false), -2);
    EXPECT_EQ(control.show(true), -1);
    EXPECT_EQ(picture.cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(control.show(true), 0);
    EXPECT_EQ(picture.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
