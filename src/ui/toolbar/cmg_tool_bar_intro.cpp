#include "ui/toolbar/cmg_tool_bar_intro.h"

#include "platform/clock.h"
#include "platform/qt/posted_events.h"
#include "ui/button/flex_paint.h"
#include "ui/toolbar/cmg_tool_bar.h"

#include <QPainter>

#include <ctime>

namespace {

// The splash's window over the picture window: shows the composed splash picture and lets
// every click through to the picture window below.
class CMgIntroSplashWnd : public QWidget {
public:
    CMgIntroSplashWnd(QWidget* parent, const QImage* picture) : QWidget(parent), m_picture(picture)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, *m_picture);
    }

private:
    const QImage* m_picture;
};

} // namespace

CMgToolBarIntro::CMgToolBarIntro(CMgToolBar* bar) : m_pBar(bar)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CMgToolBarIntro::Tick);
}

CMgToolBarIntro::~CMgToolBarIntro()
{
    Release();
}

void CMgToolBarIntro::Start(QWidget* mainWindow, QPoint origin, const QRect& picture)
{
    m_pMainWindow = mainWindow;
    m_barOrigin = origin;
    m_picture = picture;
    m_phase = Phase::Delay;
    m_dwStart = platform::nowMs();
    ScheduleWake(m_dwStart, kStartDelayMs);
}

void CMgToolBarIntro::ScheduleWake(uint32_t from, int ms)
{
    const uint32_t elapsed = platform::nowMs() - from;
    m_timer.start(elapsed >= static_cast<uint32_t>(ms) ? 0 : ms - static_cast<int>(elapsed));
}

void CMgToolBarIntro::Tick()
{
    switch (m_phase) {
    case Phase::Idle:
        return;
    case Phase::Delay:
        if (platform::nowMs() - m_dwStart < static_cast<uint32_t>(kStartDelayMs)) {
            ScheduleWake(m_dwStart, kStartDelayMs);
            return;
        }
        if (m_pBar->m_nIntroState != kAnimRunning) {
            m_pBar->m_nIntroState = kAnimIdle;
            m_phase = Phase::Idle;
            return;
        }
        Begin();
        RunFrame();
        return;
    case Phase::Frame:
        break;
    }
    if (platform::nowMs() - m_dwFrameStart < static_cast<uint32_t>(kFrameMs)) {
        ScheduleWake(m_dwFrameStart, kFrameMs);
        return;
    }
    if (m_pBar->m_nIntroState == kAnimStopRequested) {
        Stop();
        return;
    }
    ++m_nFrame;
    if (m_nMoving == 0 && platform::nowMs() - m_dwT0 >= kMinDurationMs) {
        Complete();
        return;
    }
    RunFrame();
}

void CMgToolBarIntro::Begin()
{
    CMgToolButton* order[kButtonCount] = {&m_pBar->m_btnNew,     &m_pBar->m_btnPause,
                                          &m_pBar->m_btnStop,    &m_pBar->m_btnRecords,
                                          &m_pBar->m_btnHelp,    &m_pBar->m_btnAbout,
                                          &m_pBar->m_btnExit};
    const QPoint p = order[0]->pos();
    m_stripOrigin = p;
    for (int i = 0; i < kButtonCount; ++i) {
        Slide& slide = m_slides[i];
        slide.button = order[i];
        // A disabled button slides in with its disabled picture.
        if (const CFlexImage* image = order[i]->GetCurrentImage()) {
            slide.picture = *image;
            slide.hasPicture = true;
        }
        slide.x = p.x();
        slide.target = p.x() + order[i]->x() - order[0]->x();
        slide.step = slide.target * (1.0 / 15);
    }
    const CMgToolButton* exit = &m_pBar->m_btnExit;
    m_strip = QImage(exit->geometry().right() + 1 - order[0]->x(), exit->height(),
                     QImage::Format_RGB32);

    if (!m_picture.isEmpty() && m_pMainWindow) {
        m_splash = QImage(m_picture.size(), QImage::Format_RGB32);
        m_splash.fill(Qt::black);
        for (int k = 0; k < 3; ++k) {
            m_splashPictures[k].m_bitmap = mgLoadBitmapResource(kSplashBitmaps[k]);
            m_splashPictures[k].m_crKey = 0x000000; // black is transparent
        }
        auto* window = new CMgIntroSplashWnd(m_pMainWindow, &m_splash);
        window->setGeometry(m_picture);
        window->raise();
        window->show();
        m_pSplashWindow = window;
    }

    m_random.seed(static_cast<std::mt19937::result_type>(std::time(nullptr)));
    ChooseSplashPositions();
    m_dwT0 = platform::nowMs();
    m_nMoving = 1;
    m_nFrame = 0;
    m_phase = Phase::Frame;
}

void CMgToolBarIntro::ChooseSplashPositions()
{
    const int w = m_picture.width();
    const int h = m_picture.height();
    for (QPoint& at : m_splashAt) {
        const int x = (w - kSplashWidth) / 2 - static_cast<int>(m_random() % 5) + 2;
        const int y = (h - kSplashHeight) / 2 - static_cast<int>(m_random() % 5) - 6;
        at = QPoint(x, y);
    }
}

void CMgToolBarIntro::RunFrame()
{
    m_nMoving = 2;
    m_dwFrameStart = platform::nowMs();

    {
        QPainter strip(&m_strip);
        strip.fillRect(m_strip.rect(), mgSysColor(SysColor::ButtonFace));
        for (Slide& slide : m_slides) {
            if (slide.hasPicture)
                slide.picture.DrawTransparent(&strip, static_cast<int>(slide.x), 3);
            if (slide.x != slide.target) {
                const double sum = slide.x + slide.step;
                slide.x = static_cast<int>(sum) >= slide.target ? slide.target : sum;
                m_nMoving = 1;
            }
        }
    }
    if (m_nMoving == 2)
        m_nMoving = 0; // everything has arrived
    m_pBar->update(QRect(m_stripOrigin, m_strip.size()));

    // The splash is recomposed on every second frame only.
    if (m_nFrame % 2 == 0 && !m_splash.isNull()) {
        m_splash.fill(Qt::black);
        QPainter splash(&m_splash);
        for (int k = 2; k >= 0; --k)
            m_splashPictures[k].DrawTransparent(&splash, m_splashAt[k].x(), m_splashAt[k].y());
        ChooseSplashPositions();
        if (m_pSplashWindow)
            m_pSplashWindow->update();
    }
    ScheduleWake(m_dwFrameStart, kFrameMs);
}

void CMgToolBarIntro::Complete()
{
    Release();
    for (QWidget* control :
         std::initializer_list<QWidget*>{&m_pBar->m_btnNew, &m_pBar->m_btnPause,
                                         &m_pBar->m_btnStop, &m_pBar->m_btnRecords,
                                         &m_pBar->m_btnHelp, &m_pBar->m_btnAbout,
                                         &m_pBar->m_btnExit, &m_pBar->m_sep1, &m_pBar->m_sep2})
        control->show();
    m_pBar->update();
    m_pBar->m_nIntroState = kAnimIdle;
    if (m_pMainWindow)
        platform::postPlainEvent(m_pMainWindow, platform::kEventStartGame);
}

void CMgToolBarIntro::Stop()
{
    Release();
    m_pBar->m_nIntroState = kAnimIdle;
}

void CMgToolBarIntro::Release()
{
    m_timer.stop();
    m_phase = Phase::Idle;
    m_strip = QImage();
    delete m_pSplashWindow.data();
    m_splash = QImage();
}
