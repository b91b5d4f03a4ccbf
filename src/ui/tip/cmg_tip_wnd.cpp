#include "ui/tip/cmg_tip_wnd.h"

#include "ui/button/cflex_button.h"
#include "ui/button/flex_paint.h"
#include "ui/string_table.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QTimerEvent>

namespace {

// Process-wide tip values.
struct TipState {
    bool fontCreated = false;
    QFont font;
    QString text;
    QSize size{0, 0};
    unsigned request = 0;
    bool hidden = true;
    QPointer<CMgTipWnd> window;
    CMgTipTimer* timers = nullptr;
};

TipState& tip()
{
    static TipState state;
    return state;
}

// Where the tip goes relative to the pointer's hot spot: just below the arrow's image.
// The toolkit gives the arrow's picture only where the platform exposes it; elsewhere a
// typical arrow is assumed.
int belowArrow()
{
    constexpr int kTypicalArrowHeight = 20; // pixels from the hot spot to the arrow's bottom
    const QCursor arrow(Qt::ArrowCursor);
    const QPixmap picture = arrow.pixmap();
    if (picture.isNull())
        return kTypicalArrowHeight;
    const int height = static_cast<int>(picture.height() / picture.devicePixelRatio());
    return height - arrow.hotSpot().y();
}

} // namespace

CMgTipWnd::CMgTipWnd(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

CMgTipWnd::~CMgTipWnd()
{
    // The window goes with its owner; a later show creates a new one.
    if (tip().window == this)
        tip().hidden = true;
}

void CMgTipWnd::Show(QWidget* control, unsigned id, unsigned delayMs)
{
    TipState& s = tip();
    if (!s.fontCreated) {
        s.font = QFont(QStringLiteral("ＭＳ Ｐゴシック"));
        s.font.setPointSize(9);
        s.fontCreated = true;
    }
    if (!s.window) {
        QWidget* owner = control ? control->window() : nullptr;
        if (!owner)
            return; // no window to own the tip: the request is dropped
        s.window = new CMgTipWnd(owner);
        s.window->setFont(s.font);
    }
    if (id == kOwnId) {
        const auto* button = qobject_cast<const CFlexButton*>(control);
        id = button ? static_cast<unsigned>(button->GetDlgCtrlID()) : 0u;
    }
    s.text = mgLoadText(id);
    const QFontMetrics metrics(s.font, s.window);
    s.size = QSize(metrics.horizontalAdvance(s.text) + 6, metrics.height() + 4);
    s.hidden = false;
    ++s.request;
    s.window->SetTimer(s.request, delayMs);
}

void CMgTipWnd::Hide()
{
    TipState& s = tip();
    if (!s.window)
        return;
    s.window->hide();
    s.hidden = true;
}

void CMgTipWnd::OnTimer(unsigned t)
{
    KillTimer(t);
    TipState& s = tip();
    if (t != s.request || s.hidden)
        return; // a newer request or a hide has overtaken this one
    const QPoint pointer = QCursor::pos();
    setGeometry(QRect(QPoint(pointer.x(), pointer.y() + belowArrow()), s.size));
    show();
    raise();
    update();
}

void CMgTipWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect outer = rect();
    const QRect client = outer.adjusted(1, 1, -1, -1);
    painter.fillRect(outer, mgSysColor(SysColor::WindowFrame));
    painter.fillRect(client, mgSysColor(SysColor::InfoBk));
    painter.setFont(tip().font);
    painter.setPen(mgSysColor(SysColor::InfoText));
    painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, tip().text);
}

void CMgTipWnd::SetTimer(unsigned id, unsigned ms)
{
    if (CMgTipTimer* timers = tip().timers) {
        timers->SetTimer(id, ms);
        return;
    }
    m_qtTimers[startTimer(static_cast<int>(ms), Qt::PreciseTimer)] = id;
}

void CMgTipWnd::KillTimer(unsigned id)
{
    if (CMgTipTimer* timers = tip().timers) {
        timers->KillTimer(id);
        return;
    }
    for (auto it = m_qtTimers.begin(); it != m_qtTimers.end();) {
        if (it->second == id) {
            killTimer(it->first);
            it = m_qtTimers.erase(it);
        } else {
            ++it;
        }
    }
}

void CMgTipWnd::timerEvent(QTimerEvent* event)
{
    const auto it = m_qtTimers.find(event->timerId());
    if (it == m_qtTimers.end()) {
        QWidget::timerEvent(event);
        return;
    }
    OnTimer(it->second);
}

CMgTipWnd* CMgTipWnd::Window() { return tip().window; }
QString CMgTipWnd::Text() { return tip().text; }
unsigned CMgTipWnd::RequestNumber() { return tip().request; }
bool CMgTipWnd::IsHidden() { return tip().hidden; }
void CMgTipWnd::SetTimerSource(CMgTipTimer* source) { tip().timers = source; }
