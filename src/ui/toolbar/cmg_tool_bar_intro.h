// cmg_tool_bar_intro.h -- the toolbar's start-up intro: the seven button pictures slide out
// from the first button's place to their own while the title splash shakes over the game
// picture; after at least 1.85 s the real buttons appear and the main window is told to
// start the game. A timer-driven state machine on the main thread, one frame per 16 ms;
// the bar's m_nIntroState is its animation state (ui/animation_state.h).
// Only the bar creates and stops it; it draws into the bar (the strip) and into a splash
// window of its own laid over the picture window.
#pragma once

#include "ui/button/cflex_image.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <random>

class CMgToolBar;
class CMgToolButton;

class CMgToolBarIntro : public QObject {
    Q_OBJECT
public:
    static constexpr int kStartDelayMs = 50;
    static constexpr int kFrameMs = 16;
    static constexpr uint32_t kMinDurationMs = 1850;
    static constexpr int kSplashWidth = 170;
    static constexpr int kSplashHeight = 66;
    static constexpr unsigned kSplashBitmaps[3] = {159, 160, 161}; // white, dither, grey
    static constexpr int kButtonCount = 7;

    // One sliding picture.
    struct Slide {
        CMgToolButton* button = nullptr;
        CFlexImage picture;    // the button's current picture when the intro began
        bool hasPicture = false;
        double x = 0;          // current x in the strip
        int target = 0;        // the button's own x
        double step = 0;       // pixels per frame
    };

    explicit CMgToolBarIntro(CMgToolBar* bar);
    ~CMgToolBarIntro() override;

    // Starts the intro: `origin` is the bar's top-left and `picture` the picture window's
    // rectangle, both in the main window's coordinates.
    void Start(QWidget* mainWindow, QPoint origin, const QRect& picture);
    // One step of the state machine, run by its timer; does nothing before its time.
    void Tick();
    // The bar is going away (its state is 2): stops at once, shows nothing, posts nothing.
    void Stop();

    bool HasStrip() const { return !m_strip.isNull(); }
    const QImage& Strip() const { return m_strip; }
    QPoint StripOrigin() const { return m_stripOrigin; } // P, in the bar
    const QImage& Splash() const { return m_splash; }
    QWidget* SplashWindow() const { return m_pSplashWindow; }
    const std::array<Slide, kButtonCount>& Slides() const { return m_slides; }

private:
    enum class Phase { Idle, Delay, Frame };
    void Begin();
    void RunFrame();
    void Complete();
    void Release();
    void ChooseSplashPositions();
    void ScheduleWake(uint32_t from, int ms);

    CMgToolBar* m_pBar;
    QPointer<QWidget> m_pMainWindow;
    QPoint m_barOrigin;
    QRect m_picture;
    Phase m_phase = Phase::Idle;
    uint32_t m_dwStart = 0;     // when Start was called
    uint32_t m_dwT0 = 0;        // first frame
    uint32_t m_dwFrameStart = 0;
    int m_nMoving = 1;          // 1 moving, 2 checking this frame, 0 all arrived
    int m_nFrame = 0;
    std::array<Slide, kButtonCount> m_slides;
    QPoint m_stripOrigin;
    QImage m_strip;
    QImage m_splash;
    std::array<CFlexImage, 3> m_splashPictures;
    std::array<QPoint, 3> m_splashAt;
    std::mt19937 m_random;      // the intro's own: the game's generator is not touched
    QPointer<QWidget> m_pSplashWindow;
    QTimer m_timer;
};
