#include "ui_test_support.h"

#include "platform/qt/posted_events.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace uitest {
namespace {

// Fixture pictures live, for the whole test run, in a temporary folder placed in front of
// the program's own resources (the application object comes from the tests' main).
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_dir = new QTemporaryDir();
        QDir(m_dir->path()).mkpath(QStringLiteral("bitmap"));
        QDir(m_dir->path()).mkpath(QStringLiteral("icon"));
        QDir::setSearchPaths(QStringLiteral("bitmap"),
                             {m_dir->path() + QStringLiteral("/bitmap")});
        QDir::setSearchPaths(QStringLiteral("icon"), {m_dir->path() + QStringLiteral("/icon")});
    }
    void TearDown() override
    {
        delete m_dir;
    }

    QTemporaryDir* m_dir = nullptr;
};

QtEnvironment* g_env = static_cast<QtEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new QtEnvironment));

QString fixturePath(const char* kind, unsigned id)
{
    return g_env->m_dir->path() + QLatin1Char('/') + QLatin1String(kind) + QLatin1Char('/') +
           QString::number(id);
}

QImage framed(QColor frame, QColor fill, int w, int h, QImage::Format format)
{
    QImage image(w, h, format);
    image.fill(frame);
    QPainter painter(&image);
    painter.fillRect(QRect(2, 2, w - 4, h - 4), fill);
    return image;
}

} // namespace

void writeFixtureBitmap(unsigned id, QColor fill, int w, int h, QColor frame)
{
    const QImage image = framed(frame, fill, w, h, QImage::Format_RGB32);
    ASSERT_TRUE(image.save(fixturePath("bitmap", id), "BMP"));
}

void writeFixtureIcon(unsigned id, QColor fill, int w, int h)
{
    const QImage image = framed(QColor(0, 0, 0, 0), fill, w, h, QImage::Format_ARGB32);
    ASSERT_TRUE(image.save(fixturePath("icon", id), "PNG"));
}

void removeFixtureBitmap(unsigned id)
{
    QFile::remove(fixturePath("bitmap", id));
}

QImage renderWidget(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

std::string saveActual(const QImage& image, const std::string& name)
{
    const char* out = std::getenv("MG_TEST_OUTPUT");
    const QString dir = out ? QString::fromLocal8Bit(out) : QDir::tempPath();
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + QString::fromStdString(name) + ".png";
    image.save(path);
    return "actual picture written to " + path.toStdString();
}

QRect boundsOf(const QImage& image, QColor color)
{
    QRect box;
    const QRgb want = color.rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xFF000000u) == want)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

void showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

void sendEnter(QWidget* widget, QPoint pos)
{
    QEnterEvent event(pos, widget->mapTo(widget->window(), pos), widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
}

void sendLeave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

void sendMove(QWidget* widget, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void sendPress(QWidget* widget, QPoint pos)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

void sendRelease(QWidget* widget, QPoint pos)
{
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

const std::vector<int>& CommandRecorder::flush()
{
    QCoreApplication::sendPostedEvents(this, platform::kEventCommand);
    return commands;
}

bool CommandRecorder::event(QEvent* event)
{
    if (event->type() == platform::kEventCommand) {
        commands.push_back(static_cast<platform::CommandEvent*>(event)->id());
        return true;
    }
    return QWidget::event(event);
}

} // namespace uitest
