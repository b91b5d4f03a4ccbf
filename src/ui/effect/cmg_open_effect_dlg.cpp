#include "ui/effect/cmg_open_effect_dlg.h"

#include "platform/clock.h"
#include "platform/qt/posted_events.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

CMgOpenEffectDlg::ScreenGrabber& grabber()
{
    static CMgOpenEffectDlg::ScreenGrabber hook;
    return hook;
}

// The screen under the square. Parts beyond the screen stay black; a platform without
// screen capture gives a null picture.
QImage grabScreen(const platform::Rect& square)
{
    const QRect wanted(square.left, square.top, square.width(), square.height());
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect geometry = screen->geometry();
    const QRect area = wanted & geometry;
    if (area.isEmpty())
        return {};
    const QPixmap copy = screen->grabWindow(0, area.x() - geometry.x(), area.y() - geometry.y(),
                                            area.width(), area.height());
    if (copy.isNull())
        return {};
    QImage picture(wanted.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.drawImage(QRect(area.topLeft() - wanted.topLeft(), area.size()), copy.toImage());
    return picture;
}

constexpr double kDegree = 0.017453292519943295;
const QColor kPenColor(170, 170, 170);

} // namespace

void CMgOpenEffectDlg::SetScreenGrabber(ScreenGrabber hook) { grabber() = std::move(hook); }

CMgOpenEffectDlg::CMgOpenEffectDlg(const platform::Rect& target, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint),
      m_rcTarget(target)
{
    // A name of its own: an untitled window would carry the program's title, and nothing
    // looking for the main window by its title should find this popup.
    setWindowTitle(QStringLiteral("CMgOpenEffectDlg"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CMgOpenEffectDlg::Tick);
}

CMgOpenEffectDlg::~CMgOpenEffectDlg()
{
    OnDestroy();
}

int CMgOpenEffectDlg::DoModal()
{
    OnInitDialog();
    exec();
    return QDialog::Rejected;
}

bool CMgOpenEffectDlg::OnInitDialog()
{
    const int w = m_rcTarget.width();
    const int h = m_rcTarget.height();
    const int a = static_cast<int>(w * 1.5);
    const int b = static_cast<int>(h * 1.5);
    const int side = std::max(a, b);

    m_rcSquare.left = m_rcTarget.left - (side - w) / 2;
    m_rcSquare.top = m_rcTarget.top - (side - h) / 2;
    m_rcSquare.right = m_rcSquare.left + side;
    m_rcSquare.bottom = m_rcSquare.top + side;
    m_rcTargetInSquare.left = (side - w) / 2;
    m_rcTargetInSquare.top = (side - h) / 2;
    m_rcTargetInSquare.right = m_rcTargetInSquare.left + w;
    m_rcTargetInSquare.bottom = m_rcTargetInSquare.top + h;
    m_nSquareWidth = side;
    m_nSquareHeight = side;

    // The spin: the rectangle inscribed at the target's corner angle in the ellipse of
    // half-axes a/2 and b/2, turned 11 degrees and shrunk by 1/45 of its size per step.
    m_pQuads = std::make_unique<Quad[]>(kQuadCount);
    const int m = side / 2;
    const int x0 = -(a / 2);
    const int y0 = b / 2;
    const int A = static_cast<int>(std::atan2(y0, x0) * 57.29577951308232);
    const int corners[4] = {A, 180 - A, A - 180, -A};
    const double ratio = x0 != 0 ? static_cast<double>(y0) / x0 : 0.0;
    double r = x0;
    for (int n = 0; n < kQuadCount; ++n) {
        const double k = r * ratio;
        const int rotation = -11 * n;
        for (int j = 0; j < 4; ++j) {
            const double theta = (corners[j] + rotation) * kDegree;
            m_pQuads[n][j] = {static_cast<int>(m - r * std::cos(theta)),
                              static_cast<int>(m - k * std::sin(theta))};
        }
        r -= x0 / 45.0;
    }

    // The growth: rectangles from the centre out to the target.
    m_pRects = std::make_unique<platform::Rect[]>(kRectCount);
    const double dx = w / 32.0;
    const double dy = h / 32.0;
    for (int i = 0; i < kRectCount - 1; ++i) {
        const double cw = (i + 1) * dx;
        const double ch = (i + 1) * dy;
        platform::Rect& rect = m_pRects[i];
        rect.left = static_cast<int>((w - cw) * 0.5 + m_rcTargetInSquare.left);
        rect.top = static_cast<int>((h - ch) * 0.5 + m_rcTargetInSquare.top);
        rect.right = static_cast<int>(rect.left + cw);
        rect.bottom = static_cast<int>(rect.top + ch);
    }
    m_pRects[kRectCount - 1] = m_rcTargetInSquare;

    m_nState = kAnimRunning;
    m_phase = Phase::Begin;
    m_timer.start(0);
    return true;
}

void CMgOpenEffectDlg::setVisible(bool visible)
{
    // The popup may not appear before the screen under it has been copied.
    if (visible && !m_bSnapshot)
        return;
    QDialog::setVisible(visible);
}

void CMgOpenEffectDlg::Begin()
{
    if (m_nState != kAnimRunning) {
        m_nState = kAnimIdle;
        m_phase = Phase::Idle;
        return;
    }
    const int side = m_nSquareWidth;
    const ScreenGrabber& hook = grabber();
    m_snapshot = hook ? hook(m_rcSquare) : grabScreen(m_rcSquare);
    if (!m_snapshot.isNull() && m_snapshot.size() != QSize(side, side))
        m_snapshot = m_snapshot.scaled(side, side);
    if (!m_snapshot.isNull())
        m_snapshot = m_snapshot.convertToFormat(QImage::Format_RGB32);
    else
        setAttribute(Qt::WA_TranslucentBackground); // only the figures are drawn
    m_figures = QImage(side, side, QImage::Format_RGB32);
    m_figures.fill(0);
    m_bSnapshot = true;

    setGeometry(m_rcSquare.left, m_rcSquare.top, side, side);
    show();
    m_phase = Phase::Spin;
    m_nFrame = 0;
    DrawFrame();
}

void CMgOpenEffectDlg::DrawQuad(int index)
{
    QPainter painter(&m_figures);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(kPenColor, 2));
    painter.setBrush(Qt::NoBrush);
    QPoint points[4];
    for (int j = 0; j < 4; ++j)
        points[j] = QPoint(m_pQuads[index][j].x, m_pQuads[index][j].y);
    painter.drawPolygon(points, 4);
}

void CMgOpenEffectDlg::DrawRect(int index)
{
    const platform::Rect& r = m_pRects[index];
    QPainter painter(&m_figures);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(kPenColor, 2));
    painter.setBrush(Qt::NoBrush);
    const QPoint points[4] = {{r.left, r.top}, {r.right - 1, r.top},
                              {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    painter.drawPolygon(points, 4);
}

int CMgOpenEffectDlg::GrowFrameMs(int f)
{
    if (f <= 7.4)
        return static_cast<int>((4.5 - f * 0.13513513513513511) * 5);
    return 5;
}

void CMgOpenEffectDlg::DrawFrame()
{
    m_dwFrameStart = platform::nowMs();
    const int f = m_nFrame;
    if (m_phase == Phase::Spin) {
        // At most 12 outlines at once; each is removed by drawing it again.
        if (f >= 12)
            DrawQuad(f - 12);
        if (f < kQuadCount)
            DrawQuad(f);
        m_nFrameMs = kSpinFrameMs;
    } else {
        if (f >= 8)
            DrawRect(f - 8);
        if (f < kRectCount)
            DrawRect(f);
        m_nFrameMs = GrowFrameMs(f);
    }
    Compose();
    if (isVisible())
        repaint();
    ScheduleWake();
}

void CMgOpenEffectDlg::Compose()
{
    const int side = m_figures.width();
    const bool over = !m_snapshot.isNull();
    if (m_frame.size() != m_figures.size())
        m_frame = QImage(side, side, over ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        const QRgb* fig = reinterpret_cast<const QRgb*>(m_figures.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(m_frame.scanLine(y));
        if (over) {
            const QRgb* snap = reinterpret_cast<const QRgb*>(m_snapshot.constScanLine(y));
            for (int x = 0; x < side; ++x)
                out[x] = 0xFF000000u | ((snap[x] ^ fig[x]) & 0x00FFFFFFu);
        } else {
            for (int x = 0; x < side; ++x) {
                const QRgb c = fig[x] & 0x00FFFFFFu;
                out[x] = c ? (0xFF000000u | c) : 0u;
            }
        }
    }
}

void CMgOpenEffectDlg::ScheduleWake()
{
    const uint32_t elapsed = platform::nowMs() - m_dwFrameStart;
    const int remaining = elapsed >= static_cast<uint32_t>(m_nFrameMs)
                              ? 0
                              : m_nFrameMs - static_cast<int>(elapsed);
    m_timer.start(remaining);
}

void CMgOpenEffectDlg::Tick()
{
    switch (m_phase) {
    case Phase::Idle:
        return;
    case Phase::Begin:
        Begin();
        return;
    case Phase::Spin:
    case Phase::Grow:
        break;
    }
    if (platform::nowMs() - m_dwFrameStart < static_cast<uint32_t>(m_nFrameMs)) {
        ScheduleWake();
        return;
    }
    if (m_nState == kAnimStopRequested) {
        Finish(false);
        return;
    }
    ++m_nFrame;
    if (m_phase == Phase::Spin && m_nFrame == kSpinFrames) {
        m_phase = Phase::Grow;
        m_nFrame = 0;
    } else if (m_phase == Phase::Grow && m_nFrame == kGrowFrames) {
        Finish(true);
        return;
    }
    DrawFrame();
}

void CMgOpenEffectDlg::Finish(bool completed)
{
    m_timer.stop();
    m_phase = Phase::Idle;
    m_bCompleted = completed;
    m_nState = kAnimIdle;
    if (completed)
        platform::postPlainEvent(this, platform::kEventEffectDone);
}

void CMgOpenEffectDlg::OnDestroy()
{
    if (m_nState != kAnimRunning)
        return;
    m_nState = kAnimStopRequested;
    // The animation runs on this thread: the stop takes effect at once.
    if (m_phase == Phase::Begin) {
        m_timer.stop();
        m_phase = Phase::Idle;
        m_nState = kAnimIdle;
    } else {
        Finish(false);
    }
}

void CMgOpenEffectDlg::paintEvent(QPaintEvent*)
{
    if (m_frame.isNull())
        return; // nothing is painted: no background either
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_frame);
}

bool CMgOpenEffectDlg::event(QEvent* event)
{
    if (event->type() == platform::kEventEffectDone) {
        QDialog::reject(); // the base class's cancel: the modal run ends
        return true;
    }
    return QDialog::event(event);
}
