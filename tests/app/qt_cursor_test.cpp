// The real pointer control: the position comes from our windows' motion and enter events, not
// from a round trip to the window system in every step (only after the pointer left the
// picture); putting the pointer back where it was reported never undoes a move the user made
// in between; visibility follows a counter.
#include "platform/qt/qt_cursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

void sendMove(QWidget* to, QPoint global)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(global), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &move);
}

TEST(QtCursorControl, PositionComesFromMotionAndEnterEvents)
{
    QWidget picture;
    QWidget toolbar;
    platform::QtCursorControl control(&picture);
    QCursor::setPos(300, 300); // where the window system has the pointer
    sendMove(&picture, {120, 80});
    // The reading is the reported one: the window system is not asked.
    EXPECT_EQ(control.position(), (platform::Point{120, 80}));

    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(44, 55));
    QCoreApplication::sendEvent(&toolbar, &enter);
    EXPECT_EQ(control.position(), (platform::Point{44, 55}));
    sendMove(&toolbar, {46, 57}); // any of our widgets' motion counts
    EXPECT_EQ(control.position(), (platform::Point{46, 57}));
}

TEST(QtCursorControl, AfterLeavingThePictureTheWindowSystemIsAskedOnce)
{
    QWidget picture;
    QWidget other;
    platform::QtCursorControl control(&picture);
    sendMove(&picture, {120, 80});
    QEvent leaveOther(QEvent::Leave);
    QCoreApplication::sendEvent(&other, &leaveOther);
    EXPECT_EQ(control.position(), (platform::Point{120, 80})); // another widget's leave

    QCursor::setPos(310, 290);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&picture, &leave);
    EXPECT_EQ(control.position(), (platform::Point{310, 290}));
    QCursor::setPos(320, 295); // no event: the reading stays
    EXPECT_EQ(control.position(), (platform::Point{310, 290}));
}

TEST(QtCursorControl, SettingTheReportedPositionKeepsTheUsersMove)
{
    QWidget picture;
    platform::QtCursorControl control(&picture);
    sendMove(&picture, {100, 100});
    const platform::Point read = control.position();
    QCursor::setPos(150, 120); // the user moves the mouse; its report is still to come
    control.setPosition(read);
    EXPECT_EQ(QCursor::pos(), QPoint(150, 120));

    control.setPosition({30, 40}); // a real change still moves the pointer
    EXPECT_EQ(QCursor::pos(), QPoint(30, 40));
    EXPECT_EQ(control.position(), (platform::Point{30, 40}));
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
