// ui_test_support.h -- shared pieces of the toolbar widget tests: the application object,
// fixture pictures behind the "bitmap:" and "icon:" search paths, synthetic mouse input
// and a recorder for posted commands.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace uitest {

// Writes a 24 x 24 (or w x h) fixture bitmap: a frame two pixels wide (magenta, the
// buttons' key colour, unless told) around a solid `fill`, stored as bitmap resource `id`.
void writeFixtureBitmap(unsigned id, QColor fill, int w = 24, int h = 24,
                        QColor frame = QColor(255, 0, 255));
// Writes an icon resource `id` (transparent frame two pixels wide around `fill`).
void writeFixtureIcon(unsigned id, QColor fill, int w = 16, int h = 16);
// Removes the fixture of a bitmap id, so that loading it fails.
void removeFixtureBitmap(unsigned id);

// The widget as painted now.
QImage renderWidget(QWidget* widget);
// Saves `image` under $MG_TEST_OUTPUT and returns a message naming the file.
std::string saveActual(const QImage& image, const std::string& name);
// Bounding box of the pixels of colour `color` (null when there is none).
QRect boundsOf(const QImage& image, QColor color);

// Shows the widget's window and makes it the active window.
void showActive(QWidget* window);

// Synthetic pointer input as the window system delivers it.
void sendEnter(QWidget* widget, QPoint pos);
void sendLeave(QWidget* widget);
void sendMove(QWidget* widget, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton);
void sendPress(QWidget* widget, QPoint pos);
void sendRelease(QWidget* widget, QPoint pos);

// A parent widget that records the commands posted to it.
class CommandRecorder : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<int> commands; // ids, in arrival order
    // Delivers pending posted events and returns the commands seen so far.
    const std::vector<int>& flush();

protected:
    bool event(QEvent* event) override;
};

} // namespace uitest
