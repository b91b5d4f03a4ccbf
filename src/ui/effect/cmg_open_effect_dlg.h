// cmg_open_effect_dlg.h -- the window opening effect: over a frozen copy of the screen
// where the main window is about to appear, a grey outline spins inwards to the centre and
// rectangles grow out to the window's outline; then the borderless popup closes itself.
// Run modally once by the frame before it shows itself. The animation is a timer-driven
// state machine on the main thread (state 0 idle, 1 running, 2 stop requested).
#pragma once

#include "platform/geometry.h"
#include "ui/animation_state.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class CMgOpenEffectDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kQuadCount = 45;  // spin steps
    static constexpr int kRectCount = 32;  // growth steps
    static constexpr int kSpinFrames = 57;
    static constexpr int kGrowFrames = 40;
    static constexpr int kSpinFrameMs = 8; // minimum frame length of the spin
    using Quad = std::array<platform::Point, 4>;

    // Copies the screen under `square` (screen pixels) into a picture of the square's size;
    // a null picture means the platform cannot capture the screen.
    using ScreenGrabber = std::function<QImage(const platform::Rect& square)>;
    static void SetScreenGrabber(ScreenGrabber grabber); // empty: the screen itself

    // `target`: the window rectangle the effect leads to, in screen pixels.
    explicit CMgOpenEffectDlg(const platform::Rect& target, QWidget* parent = nullptr);
    ~CMgOpenEffectDlg() override;

    // Prepares and runs the effect modally; returns when it is over (always Rejected).
    int DoModal();

    // Computes the square and the two tables and starts the animation.
    bool OnInitDialog();
    // One step of the animation, run by its timer; does nothing before its time has come.
    void Tick();
    // The popup is going away: a running animation stops within the frame and posts nothing.
    void OnDestroy();

    // Minimum length of growth frame f, in ms.
    static int GrowFrameMs(int f);
    // What the popup shows now (the snapshot with the figures drawn over it).
    const QImage& Frame() const { return m_frame; }
    const QImage& Snapshot() const { return m_snapshot; }
    bool HasSnapshot() const { return m_bSnapshot; }
    bool HasCompleted() const { return m_bCompleted; }

    // Fields.
    int m_nState = kAnimIdle;       // the effect's animation state
    platform::Rect m_rcTarget;      // screen pixels
    platform::Rect m_rcSquare;      // screen pixels
    platform::Rect m_rcTargetInSquare;
    int m_nSquareWidth = 0;
    int m_nSquareHeight = 0;
    std::unique_ptr<Quad[]> m_pQuads;          // kQuadCount
    std::unique_ptr<platform::Rect[]> m_pRects; // kRectCount

protected:
    void setVisible(bool visible) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void accept() override {} // Enter does not end the effect
    void reject() override {} // nor does ESC

private:
    enum class Phase { Idle, Begin, Spin, Grow };
    void Begin();
    void DrawFrame();
    void DrawQuad(int index);
    void DrawRect(int index);
    void Compose();
    void Finish(bool completed);
    void ScheduleWake();

    Phase m_phase = Phase::Idle;
    int m_nFrame = 0;
    uint32_t m_dwFrameStart = 0;
    int m_nFrameMs = 0;
    bool m_bSnapshot = false;   // the screen has been copied (the popup may show)
    bool m_bCompleted = false;
    QImage m_snapshot;          // null when the platform gave no copy
    QImage m_figures;           // the XOR-drawn figures alone, over black
    QImage m_frame;
    QTimer m_timer;
};
