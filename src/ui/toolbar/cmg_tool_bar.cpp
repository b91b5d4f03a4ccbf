#include "ui/toolbar/cmg_tool_bar.h"

#include "platform/open_url.h"
#include "platform/qt/posted_events.h"
#include "ui/button/flex_paint.h"
#include "ui/command_ids.h"
#include "ui/string_table.h"
#include "ui/toolbar/cmg_tool_bar_intro.h"

#include <QCoreApplication>
#include <QPainter>
#include <QResizeEvent>

#include <atomic>

namespace {

// The buttons' pictures, per draw state: normal (dark), hover and pressed (bright),
// disabled (grey, only for the run buttons, which do not emboss).
struct ButtonPictures {
    int id;
    unsigned normal;
    unsigned bright;
    unsigned disabled; // 0: none
};
constexpr ButtonPictures kPictures[] = {
    {kCmdNewGame, 139, 138, 145}, {kCmdPause, 141, 140, 146}, {kCmdStop, 137, 136, 144},
    {kCmdRecords, 135, 134, 0},   {kCmdHelp, 157, 156, 0},    {kCmdAbout, 143, 142, 0},
    {kCmdExit, 133, 132, 0},
};

constexpr int kRowLeft = 5;     // x of the first control
constexpr int kRowTop = 4;
constexpr int kButtonWidth = 34;
constexpr int kButtonHeight = 30;
constexpr int kSeparatorWidth = 8;
constexpr int kLogoWidth = 127; // the 125 x 27 picture in its edge
constexpr int kLogoHeight = 29;

// Set while a worker is handing the home page to the browser; read on the GUI thread.
std::atomic<bool> g_openingHomePage{false};

} // namespace

CMgToolBar::CMgToolBar() : QWidget(nullptr)
{
    m_pIntro = std::make_unique<CMgToolBarIntro>(this);
}

CMgToolBar::~CMgToolBar()
{
    OnDestroy();
}

bool CMgToolBar::Create(QWidget* parent, unsigned id, unsigned style)
{
    if (!parent || parentWidget())
        return false;
    setParent(parent);
    m_nStyle = style;
    setObjectName(QStringLiteral("CMgToolBar%1").arg(id));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, parent->width(), kBarHeight);

    // The template's controls. None of the buttons or separators is visible yet.
    struct Control {
        CMgToolButton* button;
        int id;
        unsigned style;
    };
    const Control buttons[] = {
        {&m_btnNew, kCmdNewGame, CFlexButton::kBsPushButton},
        {&m_btnPause, kCmdPause, CFlexButton::kBsAutoCheckBox},
        {&m_btnStop, kCmdStop, CFlexButton::kBsPushButton},
        {&m_btnRecords, kCmdRecords, CFlexButton::kBsPushButton},
        {&m_btnAbout, kCmdAbout, CFlexButton::kBsPushButton},
        {&m_btnExit, kCmdExit, CFlexButton::kBsPushButton},
        {&m_btnHelp, kCmdHelp, CFlexButton::kBsPushButton},
    };
    for (const Control& c : buttons) {
        c.button->setParent(this);
        c.button->SetDlgCtrlID(c.id);
        c.button->PreSubclassWindow(c.style);
        c.button->hide();
    }
    for (CMgEtchedLine* sep : {&m_sep1, &m_sep2}) {
        sep->setParent(this);
        sep->hide();
    }
    m_logo.setParent(this);
    m_logo.SetDlgCtrlID(kLogoId);
    if (!m_logo.LoadBitmap(kLogoBitmap))
        m_logo.resize(kLogoWidth, kLogoHeight); // keeps its place without a picture
    m_logo.show();

    // The run buttons have pictures of their own for the disabled state.
    for (CMgToolButton* b : {&m_btnNew, &m_btnPause, &m_btnStop})
        b->m_bGrayDisabled = 0;
    for (const ButtonPictures& p : kPictures) {
        CMgToolButton* b = FindButton(p.id);
        b->LoadBitmap(p.normal, CFlexButton::kMagentaKey, CFlexButton::kStateNormal);
        b->LoadBitmap(p.bright, CFlexButton::kMagentaKey, CFlexButton::kStatePressed);
        b->LoadBitmap(p.bright, CFlexButton::kMagentaKey, CFlexButton::kStateHover);
        if (p.disabled)
            b->LoadBitmap(p.disabled, CFlexButton::kMagentaKey, CFlexButton::kStateDisabled);
    }

    // One row from the left: buttons 34 pixels apart, separators 8 pixels wide.
    QWidget* row[] = {&m_btnNew,     &m_btnPause, &m_btnStop,  &m_sep1, &m_btnRecords,
                      &m_btnHelp,    &m_btnAbout, &m_sep2,     &m_btnExit};
    int x = kRowLeft;
    for (QWidget* control : row) {
        if (auto* sep = qobject_cast<CMgEtchedLine*>(control)) {
            sep->Place(QRect(x, kRowTop, kSeparatorWidth, kButtonHeight));
            x += kSeparatorWidth;
        } else {
            control->setGeometry(x, kRowTop, kButtonWidth, kButtonHeight);
            x += kButtonWidth;
        }
    }

    m_logo.SetNotify(true);
    m_logo.setCursor(m_hHandCursor);
    return true;
}

CMgToolButton* CMgToolBar::FindButton(int id)
{
    for (CMgToolButton* b : {&m_btnNew, &m_btnPause, &m_btnStop, &m_btnRecords, &m_btnAbout,
                             &m_btnExit, &m_btnHelp}) {
        if (b->GetDlgCtrlID() == id)
            return b;
    }
    return nullptr;
}

void CMgToolBar::resizeEvent(QResizeEvent* event)
{
    // The logo sits at the right end, but never closer than 8 pixels to the exit button.
    const int cx = event->size().width();
    const int exitRight = m_btnExit.geometry().right() + 1;
    int left = cx - m_logo.width() - 2;
    int top = 5;
    if (left < exitRight + 8) {
        left = exitRight + 8;
        top = 4;
    }
    m_logo.move(left, top);
    QWidget::resizeEvent(event);
}

void CMgToolBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), mgSysColor(SysColor::ButtonFace));
    if (m_nStyle & kBorderBottom)
        painter.fillRect(QRect(0, height() - 1, width(), 1), mgSysColor(SysColor::ButtonShadow));
    // While the intro runs, its strip of sliding pictures stands where the buttons will be.
    if (m_pIntro && m_pIntro->HasStrip())
        painter.drawImage(m_pIntro->StripOrigin(), m_pIntro->Strip());
}

bool CMgToolBar::event(QEvent* event)
{
    if (event->type() != platform::kEventCommand)
        return QWidget::event(event);
    const int id = static_cast<platform::CommandEvent*>(event)->id();
    if (id == kLogoId) {
        OnLogoClicked();
        return true;
    }
    // Every other command belongs to the frame.
    if (QWidget* frame = parentWidget()) {
        platform::CommandEvent forward(id);
        QCoreApplication::sendEvent(frame, &forward);
    }
    return true;
}

void CMgToolBar::OnLogoClicked()
{
    // Only one opening at a time (the browser may take a while to answer). The flag is set
    // before the worker starts, so that a second click cannot slip in meanwhile.
    bool idle = false;
    if (!g_openingHomePage.compare_exchange_strong(idle, true))
        return;
    platform::openWebUrlInBackground(mgLoadString(kStrHomePageUrl),
                                     [] { g_openingHomePage = false; });
}

bool CMgToolBar::IsOpeningHomePage() { return g_openingHomePage; }

void CMgToolBar::StartIntro()
{
    if (m_nIntroState != kAnimIdle)
        return;
    QWidget* mainWindow = window();
    const QPoint origin = mapTo(mainWindow, QPoint(0, 0));
    QRect picture;
    if (m_pPictureWindow) {
        picture = QRect(m_pPictureWindow->mapTo(mainWindow, QPoint(0, 0)),
                        m_pPictureWindow->size());
    }
    m_nIntroState = kAnimRunning;
    m_pIntro->Start(mainWindow, origin, picture);
}

void CMgToolBar::OnDestroy()
{
    // A running intro stops within its frame: no buttons shown, no start message.
    if (m_nIntroState == kAnimRunning) {
        m_nIntroState = kAnimStopRequested;
        m_pIntro->Stop();
    }
}
