#include "app/cmg_frame.h"

#include "app/cmg_app.h"
#include "app/cmg_view.h"
#include "app/picture_scale.h"
#include "app/translation.h"
#include "app/window_placement.h"
#include "framework/mg_services.h"
#include "game/crodeo_game.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/message_box.h"
#include "platform/qt/posted_events.h"
#include "platform/system_palette.h"
#include "platform/sound_device.h"
#include "records/storage/record_storage.h"
#include "ui/dialogs/cmg_about_dlg.h"
#include "ui/dialogs/cmg_name_dlg.h"
#include "ui/dialogs/cmg_record_dlg.h"
#include "ui/effect/cmg_open_effect_dlg.h"
#include "ui/link/open_help_file.h"
#include "ui/shown_texts.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

// [SECTION] construction and placement
// [SECTION] start message and commands
// [SECTION] the host: run state and results
// [SECTION] run buttons
// [SECTION] modal actions and activation
// [SECTION] window size, full screen and sound
// [SECTION] window events and the end

namespace {

constexpr unsigned kArchiveResourceId = 999;

// Accelerator table. Plus comes with Shift on many keyboards, so Ctrl+= counts as Ctrl+plus.
struct Accelerator {
    QKeyCombination key;
    int command;
};
constexpr Accelerator kAccelerators[] = {
    {Qt::Key_F5, kCmdNewGame},      {Qt::Key_F6, kCmdTogglePause}, {Qt::Key_F7, kCmdStop},
    {Qt::Key_F8, kCmdRecords},      {Qt::Key_F9, kCmdHelp},        {Qt::Key_F10, kCmdAbout},
    {Qt::Key_Escape, kCmdExit},
    {Qt::CTRL | Qt::Key_Plus, kCmdScaleUp},     {Qt::CTRL | Qt::Key_Equal, kCmdScaleUp},
    {Qt::CTRL | Qt::Key_Minus, kCmdScaleDown},  {Qt::Key_F11, kCmdFullScreen},
    {Qt::ALT | Qt::Key_Return, kCmdFullScreen}, {Qt::ALT | Qt::Key_Enter, kCmdFullScreen},
    {Qt::Key_M, kCmdSound},         {Qt::Key_Menu, kCmdWindowMenu},
    {Qt::SHIFT | Qt::Key_F10, kCmdWindowMenu},
};

constexpr int kSoundMarkMs = 1500; // how long the sound switch's mark stays

} // namespace

// [SECTION] construction and placement

CMgFrame::CMgFrame() : CMgFrame(std::make_unique<CRodeoGame>()) {}

CMgFrame::CMgFrame(std::unique_ptr<CMgGame> game)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      m_pGame(std::move(game))
{
    m_pGame->GetInfo(&m_info);
    m_nRunState = kRunStopped;
    mgSetMainWindow(this);

    // The window is created hidden: the toolbar strip above, the picture below it.
    setWindowIcon(QIcon(QStringLiteral(":/icon/128")));
    m_wndView = new CMgView(this, this);
    if (!m_wndToolBar.Create(this, CMgToolBar::kBarId,
                             CMgToolBar::kAlignTop | CMgToolBar::kBorderBottom)) {
        // Without its toolbar the frame counts as not created.
        delete m_wndView;
        m_wndView = nullptr;
        return;
    }
    LayOut();
    m_wndToolBar.SetPictureWindow(m_wndView);
    UpdateButtons();
    m_soundMarkTimer.setSingleShot(true);
    connect(&m_soundMarkTimer, &QTimer::timeout, this, [this] {
        m_soundMark = MgSoundMark::None;
        UpdateMarks();
    });

    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { OnActivateApp(state == Qt::ApplicationActive); });

    m_moveLoopTimer = new QTimer(this);
    m_moveLoopTimer->setInterval(kMoveLoopPollMs);
    connect(m_moveLoopTimer, &QTimer::timeout, this, &CMgFrame::CheckMoveLoop);

    // Every change of the system palette reaches the frame as a posted message.
    platform::systemPalette().setChangeListener([this](const void* changedBy) {
        QCoreApplication::postEvent(this, new platform::PaletteChangedEvent(changedBy));
    });
}

CMgFrame::~CMgFrame()
{
    if (mgGetMainWindow() == this)
        mgSetMainWindow(nullptr);
    platform::systemPalette().setChangeListener({});
}

int CMgFrame::InitialPlacement()
{
    if (!m_pGame)
        return 0;
    LoadRecord(&m_record, m_info.code.c_str());
    m_replays.Tidy(m_record);
    m_bRecordLoaded = 1;
    m_settings = mgLoadGameSettings();
    platform::setSoundMuted(!m_settings.soundOn);
    if (m_settings.scale == 0) {
        // A first start opens as large as the screen allows within half its height.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int screenHeight =
            screen ? int(screen->geometry().height() * screen->devicePixelRatio()) : 0;
        m_nScale = mgFirstStartScale(m_info.height, ExtraHeightOnDevice(), screenHeight);
    } else {
        m_nScale = m_settings.scale;
    }
    m_nScale = std::min(m_nScale, MaxWindowScale());
    LayOut();

    // The saved place may lie off the screens of today.
    std::vector<platform::Rect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        screens.push_back({area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    }
    // Before it is shown the window has no frame yet: at least the outer size it will have.
    const int width = std::max(frameGeometry().width(), kDefaultWindowWidth);
    const int height = std::max(frameGeometry().height(), kDefaultWindowHeight);
    const platform::Point place =
        mgPlaceOnScreens({m_record.windowX, m_record.windowY}, width, height, screens);
    move(place.x, place.y);
    setWindowTitle(mgShownTitle(m_info));
    {
        // The opening effect leads to the window's rectangle; the frame shows only after it.
        const QRect target = frameGeometry();
        CMgOpenEffectDlg effect(
            platform::Rect{target.left(), target.top(), target.right() + 1, target.bottom() + 1});
        effect.DoModal();
    }
    // The intro shows every button when it ends.
    m_wndToolBar.m_btnNew.hide();
    // Shown without taking the focus: the start message activates the frame.
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    if (QWindow* handle = windowHandle()) {
        connect(handle, &QWindow::screenChanged, this, [this] {
            m_wndView->WindowProc(platform::WindowMessage::DisplayChange);
        });
    }
    repaint();
    // The intro's end posts the start message.
    m_wndToolBar.StartIntro();
    return 1;
}

// [SECTION] start message and commands

bool CMgFrame::event(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case platform::kEventStartGame:
        OnStartGame();
        return true;
    case platform::kEventRideResult:
        OnRideResult();
        return true;
    case platform::kEventCommand:
        OnCommand(static_cast<platform::CommandEvent*>(event)->id());
        return true;
    case platform::kEventPaletteChanged:
        ForwardPaletteMessage(platform::WindowMessage::PaletteChanged,
                              static_cast<platform::PaletteChangedEvent*>(event)->changedBy());
        return true;
    case QEvent::WindowActivate:
        // The frame is about to take the focus: its palette goes to the screen first.
        ForwardPaletteMessage(platform::WindowMessage::QueryNewPalette, nullptr);
        return QWidget::event(event);
    default:
        return QWidget::event(event);
    }
}

void CMgFrame::OnStartGame()
{
    if (m_bDestroyed || m_bStarted)
        return;
    repaint();
    const QString caption = QString::fromStdString(m_info.title);
    if (m_info.usesArchive && !m_archive.Extract(kArchiveResourceId)) {
        std::fprintf(stderr, "miron-rodeo: the assets could not be extracted: %s\n",
                     m_archive.FailureCause().c_str());
        // A damaged archive keeps the program's own message; a folder or file that cannot be
        // written is no fault of the resources, and the box names it.
        if (m_archive.FilesFailed()) {
            platform::showMessageBox({QT_TRANSLATE_NOOP("Mg", "ゲームのファイルを書き出せません。"),
                                      m_info.title, platform::MessageIcon::Hand, false,
                                      m_archive.FailureCause()});
        } else {
            platform::showMessageBox({QT_TRANSLATE_NOOP("Mg", "リソースが壊れています。"), m_info.title,
                                      platform::MessageIcon::Hand});
        }
        DestroyMainWindow();
        return;
    }
    if (!m_archive.FolderNotice().empty())
        std::fprintf(stderr, "miron-rodeo: %s\n", m_archive.FolderNotice().c_str());
    // The pictures with words in the player's language, where there are any; without them the
    // game's own serve.
    if (const unsigned localised = mgLocalisedArchiveId(mgUiLanguage()); localised != 0)
        m_localisedArchive.Extract(localised);
    const int result = m_pGame->Init();
    if (result != 0) {
        // A display failure has already been reported and has destroyed the frame; one
        // message is enough then.
        if (!m_bDestroyed) {
            platform::showMessageBox({result == 1 ? QT_TRANSLATE_NOOP("Mg", "DirectX の初期化に失敗しました。")
                                                  : QT_TRANSLATE_NOOP("Mg", "リソース不足により初期化に失敗しました。"),
                                      m_info.title, platform::MessageIcon::Hand});
        }
        DestroyMainWindow();
        return;
    }
    // Focus to the picture window: this activates the frame, shown without activation.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    activateWindow();
    m_wndView->setFocus(Qt::OtherFocusReason);
    LoadAccelTable();
    m_bActive = 1;
    m_bStarted = 1;
    WatchWaitingReplay();
}

void CMgFrame::ForwardPaletteMessage(platform::WindowMessage message, const void* changedBy)
{
    if (!IsStarted())
        return;
    platform::MessageRecord record;
    record.window = this;
    record.message = message;
    record.changedBy = changedBy;
    m_pGame->OnMessage(&record);
}

void CMgFrame::LoadAccelTable()
{
    for (const Accelerator& a : kAccelerators) {
        auto* shortcut = new QShortcut(QKeySequence(a.key.toCombined()), this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        const int command = a.command;
        connect(shortcut, &QShortcut::activated, this, [this, command] { OnCommand(command); });
        m_accelerators.push_back(shortcut);
    }
}

void CMgFrame::OnCommand(int id)
{
    if (m_bDestroyed)
        return;
    switch (id) {
    case kCmdNewGame:
        SetRunState(kRequestStart);
        break;
    case kCmdPause:
        SetRunState(kRequestTogglePause);
        break;
    case kCmdStop:
        if (m_nRunState == kRunPaused)
            m_pGame->Stop(0);
        SetRunState(kRequestStop);
        break;
    case kCmdTogglePause:
        TogglePauseButton();
        break;
    case kCmdRecords: {
        SuspendForModal();
        MgRecordWatch watch = WatchableRows();
        CMgRecordDlg dlg(this, m_record, m_info, -1, &watch);
        dlg.exec();
        ResumeAfterModal();
        WatchChosenRow(watch);
        break;
    }
    case kCmdAbout: {
        SuspendForModal();
        CMgAboutDlg dlg(this, m_record, m_info);
        dlg.exec();
        ResumeAfterModal();
        break;
    }
    case kCmdHelp:
        // Resumed whether the page was found or not.
        SuspendForModal();
        OpenHelpFile(m_info);
        ResumeAfterModal();
        break;
    case kCmdExit:
        // Esc ends a watched ride first; the game goes on at the title.
        if (IsWatching())
            EndWatching();
        else
            DestroyMainWindow();
        break;
    case kCmdScaleUp:
        SetWindowScale(m_nScale + 1);
        break;
    case kCmdScaleDown:
        SetWindowScale(m_nScale - 1);
        break;
    case kCmdFullScreen:
        ToggleFullScreen();
        break;
    case kCmdSound:
        ToggleSound();
        break;
    case kCmdWindowMenu:
        RunWindowMenu(m_wndView->mapToGlobal(QPoint(0, 0)));
        break;
    default:
        break;
    }
}

// [SECTION] the host: run state and results

platform::PictureWindow* CMgFrame::GetPictureWindow() { return m_wndView; }

void CMgFrame::SetRunState(int request)
{
    const uint32_t now = platform::nowMs();
    switch (request) {
    case kRequestStop:
        if (m_nRunState == kRunStopped)
            return;
        // A pause still under way is left out of the play time, as a resume would.
        if (m_nRunState == kRunPaused)
            m_dwRunStart += now - m_dwPauseStart;
        m_nRunState = kRunStopped;
        UpdateButtons();
        UpdateMarks();
        m_pGame->ResetClock();
        // Watching a kept ride is not playing.
        if (!m_bWatchRun)
            m_record.totalPlayMs += platform::nowMs() - m_dwRunStart;
        m_bWatchRun = false;
        WatchWaitingReplayLater();
        break;
    case kRequestStart:
        if (m_nRunState != kRunStopped)
            return;
        m_nRunState = kRunRunning;
        UpdateButtons();
        m_pGame->OnStart();
        m_dwRunStart = platform::nowMs();
        break;
    case kRequestTogglePause:
        if (m_nRunState == kRunRunning) {
            m_nRunState = kRunPaused;
            UpdateButtons();
            UpdateMarks(); // before the freeze draws the picture, so that it has the mark
            m_pGame->Stop(1);
            m_dwPauseStart = platform::nowMs();
        } else if (m_nRunState == kRunPaused) {
            m_nRunState = kRunRunning;
            UpdateButtons();
            UpdateMarks();
            m_pGame->Stop(0);
            m_dwRunStart += platform::nowMs() - m_dwPauseStart;
        }
        break;
    default:
        break;
    }
}

const char* CMgFrame::FindAsset(const char* name)
{
    const char* localised = m_localisedArchive.Find(name);
    return localised ? localised : m_archive.Find(name);
}

void CMgFrame::ReportResult(const char* text, uint32_t ms)
{
    m_strResult = text ? text : "";
    m_dwResultMs = ms;
    m_bResultPending = true;
    platform::postPlainEvent(this, platform::kEventRideResult);
}

void CMgFrame::OnRideResult()
{
    if (m_bDestroyed)
        return;
    m_bResultPending = false;
    // The dialog is built only for a result that placed: building it takes a frame or more.
    const MgInfoRecord before = m_record;
    const int rank = PlaceResult(&m_record, m_strResult.c_str(), m_dwResultMs);
    if (rank < 0) {
        WatchWaitingReplayLater();
        return;
    }
    // The rows move down when the ride took a row that was filled.
    KeepPlacedRide(rank, before.ranking[rank].timeText[0] != '\0');
    CMgNameDlg dlg(this, m_record, m_info, rank);
    SuspendForModal();
    // Any mouse grab of the picture ends before the dialog takes the input.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // The entry is named: keep the new row before the records dialog opens, so that it
    // outlives the program dying there.
    MgRecordWatch watch;
    dlg.RunAndShowRecords(
        [this, &watch] {
            if (m_bRecordLoaded)
                SaveRecordNow();
            watch = WatchableRows();
        },
        &watch);
    ResumeAfterModal();
    WatchChosenRow(watch);
}

// [SECTION] run buttons

void CMgFrame::UpdateButtons()
{
    CFlexButton& pause = m_wndToolBar.m_btnPause;
    if (m_nRunState != kRunStopped) {
        m_wndToolBar.m_btnNew.setEnabled(false);
        pause.setEnabled(true);
        m_wndToolBar.m_btnStop.setEnabled(true);
        SetPauseCheck(m_nRunState == kRunPaused ? 1 : 0);
        pause.update();
    } else {
        m_wndToolBar.m_btnNew.setEnabled(true);
        SetPauseCheck(0);
        pause.update();
        pause.setEnabled(false);
        m_wndToolBar.m_btnStop.setEnabled(false);
    }
    m_wndToolBar.m_btnNew.repaint();
    pause.repaint();
    m_wndToolBar.m_btnStop.repaint();
}

void CMgFrame::UpdateCommandUi()
{
    // New game while stopped, stop while a run goes; pause works on its button itself.
    m_wndToolBar.m_btnNew.setEnabled(m_nRunState == kRunStopped);
    m_wndToolBar.m_btnStop.setEnabled(m_nRunState != kRunStopped);
    CFlexButton& pause = m_wndToolBar.m_btnPause;
    const int check = m_nRunState == kRunPaused ? 1 : 0;
    const bool enabled = m_nRunState != kRunStopped;
    // Repainted only on a change: a repaint here would otherwise start the next idle pass.
    if (pause.m_nCheck != check || pause.isEnabled() != enabled) {
        SetPauseCheck(check);
        pause.setEnabled(enabled);
        pause.update();
    }
}

void CMgFrame::TogglePauseButton()
{
    CFlexButton& pause = m_wndToolBar.m_btnPause;
    if (!pause.isEnabled())
        return; // stopped: F6 does nothing
    SetPauseCheck((pause.m_nKind != CFlexButton::kKindPush && pause.m_nCheck != 0) ? 0 : 1);
    pause.update();
    SetRunState(kRequestTogglePause);
}

void CMgFrame::SetPauseCheck(int check)
{
    CFlexButton& pause = m_wndToolBar.m_btnPause;
    pause.m_nCheck = check;
    if (check == 1 && pause.m_nKind == CFlexButton::kKindRadio)
        pause.UncheckGroup();
}

// [SECTION] modal actions and activation

void CMgFrame::SuspendForModal()
{
    ++m_nModalDepth;
    if (!m_bActive)
        return;
    if (m_nRunState == kRunStopped) {
        m_pGame->Stop(1);
        m_bResumeAfterModal = 0;
        m_bFrozen = 1;
        return;
    }
    m_bResumeAfterModal = m_nRunState == kRunRunning ? 1 : 0;
    if (m_nRunState == kRunRunning)
        TogglePauseButton();
}

void CMgFrame::ResumeAfterModal()
{
    if (m_nModalDepth > 0)
        --m_nModalDepth;
    // What the action's caller does next (a row chosen in the records dialog) comes first.
    WatchWaitingReplayLater();
    if (m_bActive) {
        if (m_bResumeAfterModal) {
            TogglePauseButton();
        } else if (m_bFrozen) {
            m_pGame->Stop(0);
            m_bFrozen = 0;
        }
        return;
    }
    if (m_bResumeAfterModal) {
        m_bResumeAfterModal = 0;
        m_bResumeOnActivate = 1;
    }
}

void CMgFrame::OnActivateApp(bool active)
{
    if (!m_bStarted || m_bDestroyed)
        return;
    if (m_bInMoveLoop) {
        // Some window managers move the focus while they move a window: the move loop is
        // modal, so the change is handled once it is over.
        m_bActiveAfterMoveLoop = active ? 1 : 0;
        return;
    }
    m_bActive = active ? 1 : 0;
    if (active) {
        if (m_nRunState == kRunPaused && m_bResumeOnActivate) {
            SetRunState(kRequestTogglePause);
            m_bResumeOnActivate = 0;
        }
    } else if (m_nRunState == kRunRunning) {
        SetRunState(kRequestTogglePause);
        m_bResumeOnActivate = 1;
    }
}

void CMgFrame::BringForward()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// [SECTION] window size, full screen and sound

int CMgFrame::ExtraHeightOnDevice() const
{
    // Before the window is shown it has no frame yet: a title bar's height at least.
    const int titleBar = std::max(frameGeometry().height() - height(), kTitleBarHeight);
    return int(std::ceil((kToolBarHeight + titleBar) * devicePixelRatioF()));
}

int CMgFrame::MaxWindowScale() const
{
    const QScreen* s = screen();
    if (!s)
        return kMinPictureScale;
    const qreal dpr = devicePixelRatioF();
    const QRect area = s->availableGeometry();
    const int frameWidth = std::max(frameGeometry().width() - width(), 0);
    const int availableWidth = int(std::floor((area.width() - frameWidth) * dpr));
    const int availableHeight = int(std::floor(area.height() * dpr)) - ExtraHeightOnDevice();
    return mgLargestScaleFitting(m_info.width, m_info.height, availableWidth, availableHeight);
}

void CMgFrame::LayOut()
{
    if (m_bFullScreen) {
        m_wndToolBar.hide();
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const qreal dpr = devicePixelRatioF();
        const int scale = mgLargestScaleFitting(m_info.width, m_info.height,
                                                int(std::floor(width() * dpr)),
                                                int(std::floor(height() * dpr)));
        m_wndView->move(0, 0);
        m_wndView->SetLayout(scale, size());
        return;
    }
    m_wndView->SetLayout(m_nScale);
    const QSize picture = m_wndView->size();
    m_wndView->move(0, kToolBarHeight);
    m_wndToolBar.setGeometry(0, 0, picture.width(), kToolBarHeight);
    m_wndToolBar.show();
    setFixedSize(picture.width(), picture.height() + kToolBarHeight);
}

void CMgFrame::SetWindowScale(int scale)
{
    if (m_bFullScreen)
        return; // full screen has its own scale
    scale = std::clamp(scale, kMinPictureScale, MaxWindowScale());
    if (scale == m_nScale)
        return;
    m_nScale = scale;
    m_settings.scale = scale;
    mgSaveGameSettings(m_settings);
    LayOut();
}

void CMgFrame::ToggleFullScreen()
{
    m_bFullScreen = !m_bFullScreen;
    if (m_bFullScreen) {
        m_normalPos = pos();
        LayOut();
        showFullScreen();
    } else {
        showNormal();
        LayOut();
        move(m_normalPos);
    }
}

void CMgFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The window system gives full screen its size some time after asking.
    if (m_bFullScreen && m_wndView && m_wndView->size() != size())
        LayOut();
}

void CMgFrame::ToggleSound()
{
    m_settings.soundOn = !m_settings.soundOn;
    platform::setSoundMuted(!m_settings.soundOn);
    mgSaveGameSettings(m_settings);
    m_soundMark = m_settings.soundOn ? MgSoundMark::On : MgSoundMark::Off;
    UpdateMarks();
    m_soundMarkTimer.start(kSoundMarkMs);
}

void CMgFrame::UpdateMarks()
{
    if (!m_wndView)
        return;
    MgPictureMarks marks;
    marks.pause = m_nRunState == kRunPaused;
    marks.replay = IsWatching();
    marks.waiting = IsReplayWaiting();
    marks.sound = m_soundMark;
    m_wndView->SetMarks(marks);
}

void CMgFrame::RunWindowMenu(QPoint at)
{
    if (m_bDestroyed)
        return;
    QMenu menu(this);
    auto* sizes = new QActionGroup(&menu);
    const int largest = MaxWindowScale();
    for (int scale = kMinPictureScale; scale <= largest; ++scale) {
        QAction* action = menu.addAction(tr("%1 倍").arg(scale));
        action->setCheckable(true);
        action->setChecked(!m_bFullScreen && scale == m_nScale);
        action->setEnabled(!m_bFullScreen);
        action->setActionGroup(sizes);
        connect(action, &QAction::triggered, this, [this, scale] { SetWindowScale(scale); });
    }
    menu.addSeparator();
    QAction* full = menu.addAction(tr("全螢幕(F11)"));
    full->setCheckable(true);
    full->setChecked(m_bFullScreen);
    connect(full, &QAction::triggered, this, &CMgFrame::ToggleFullScreen);
    QAction* sound = menu.addAction(tr("聲音(M)"));
    sound->setCheckable(true);
    sound->setChecked(m_settings.soundOn);
    connect(sound, &QAction::triggered, this, &CMgFrame::ToggleSound);
    // A menu loop is a modal action like any other.
    SuspendForModal();
    menu.exec(at);
    ResumeAfterModal();
}

void CMgFrame::contextMenuEvent(QContextMenuEvent* event)
{
    // Reaches the frame from the toolbar; the picture keeps its right button for the game.
    RunWindowMenu(event->globalPos());
}

// [SECTION] window events and the end

void CMgFrame::EnterMoveLoop()
{
    m_dwLastMove = platform::nowMs();
    if (m_bInMoveLoop || !IsStarted())
        return;
    SuspendForModal();
    m_bActiveAfterMoveLoop = m_bActive;
    m_bInMoveLoop = true;
    m_moveLoopTimer->start();
}

void CMgFrame::CheckMoveLoop()
{
    if (!m_bInMoveLoop)
        return;
    // A drag lasts while its button is held; the last move may come just after the release.
    if (platform::cursor().buttonHeld() || platform::nowMs() - m_dwLastMove < kMoveLoopQuietMs)
        return;
    LeaveMoveLoop();
}

void CMgFrame::LeaveMoveLoop()
{
    m_bInMoveLoop = false;
    m_moveLoopTimer->stop();
    if (m_bDestroyed)
        return;
    ResumeAfterModal();
    if (m_bActiveAfterMoveLoop != m_bActive)
        OnActivateApp(m_bActiveAfterMoveLoop != 0);
}

void CMgFrame::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (!m_bStarted || m_bDestroyed)
        return;
    m_wndView->WindowProc(platform::WindowMessage::Move);
    // A move with a button held is a drag of the window: the window system's move loop. Other
    // moves (placement, showing) only drop the backlog.
    if (m_bInMoveLoop || platform::cursor().buttonHeld())
        EnterMoveLoop();
}

void CMgFrame::closeEvent(QCloseEvent* event)
{
    // Closing the window ends the program the same way as the Exit command.
    event->ignore();
    DestroyMainWindow();
}

void CMgFrame::SaveRecordNow() { m_saver.Save(m_record, m_info); }

void CMgFrame::DestroyMainWindow()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    if (m_bStarted)
        m_pGame->Shutdown();
    if (m_bRecordLoaded) {
        // The restored position, also when the window is minimised.
        const QPoint normal = m_bFullScreen ? m_normalPos : pos();
        m_record.windowX = normal.x();
        m_record.windowY = normal.y();
        SaveRecordNow();
    }
    for (QShortcut* shortcut : m_accelerators)
        shortcut->setEnabled(false);
    m_moveLoopTimer->stop();
    platform::systemPalette().setChangeListener({});
    mgSetMainWindow(nullptr);
    hide();
    if (CMgApp* app = CMgApp::Instance())
        app->PostQuitMessage(0);
    deleteLater();
}
