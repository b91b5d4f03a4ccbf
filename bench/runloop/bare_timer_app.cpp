// bare_timer_app.cpp -- the yardstick of the run-loop benchmark: the least a Qt Widgets game
// can do, a 16 ms precise timer repainting a 400 x 300 picture through the toolkit's usual
// update and paint. The benchmark measures it beside the game and prints the ratio.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <csignal>

namespace {

class Picture : public QWidget {
public:
    Picture() : m_image(400, 300, QImage::Format_RGB32)
    {
        setFixedSize(400, 300);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setWindowTitle(QStringLiteral("bare timer app"));
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // A moving bar, so that every frame differs as a game's would.
            m_image.fill(Qt::black);
            const int x = m_frame++ % 400;
            for (int y = 0; y < 300; ++y)
                m_image.setPixel(x, y, 0xFFFFFFFFu);
            update();
        });
        m_timer.start(16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
    QTimer m_timer;
    int m_frame = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
    Picture picture;
    picture.show();
    return app.exec();
}
