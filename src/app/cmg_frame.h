// cmg_frame.h -- the main frame: the program's main window and the host of the game.
// It owns the game object, the picture window, the toolbar strip, the saved record and the
// extracted assets; it turns commands into run-state changes, pauses around deactivation
// and modal actions, starts the game on the start message and saves the record at the end.
// The run state changes only in CMgHost::SetRunState.
#pragma once

#include "app/casset_archive.h"
#include "app/game_settings.h"
#include "app/picture_marks.h"
#include "app/record_saver.h"
#include "app/replay_shelf.h"
#include "framework/mg_game.h"
#include "framework/mg_host.h"
#include "platform/web_request.h"
#include "platform/window_message.h"
#include "records/core/mg_info_record.h"
#include "ui/command_ids.h"
#include "ui/dialogs/record_watch.h"
#include "ui/toolbar/cmg_tool_bar.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMgView;
class QMenu;
class QShortcut;
class QTimer;

class CMgFrame : public QWidget, public CMgHost, public CMgMainWindow {
    Q_OBJECT
public:
    static constexpr int kToolBarHeight = 36; // pixels above the picture

    CMgFrame();
    // A frame around another game object (tests drive the host with their own game).
    explicit CMgFrame(std::unique_ptr<CMgGame> game);
    ~CMgFrame() override;

    // Called by CMgApp::InitInstance: loads the record, sizes and places the frame, shows it
    // and starts the start-up sequence. FALSE ends the program.
    int InitialPlacement();

    // Around every modal action: pause a run or freeze the game clock, and undo it after.
    void SuspendForModal();
    void ResumeAfterModal();

    // Enabling and checking of the run buttons; called whenever the run state changes.
    void UpdateButtons();
    // The idle pass's command-update round.
    void UpdateCommandUi();
    // F6: toggles the pause button and the pause.
    void TogglePauseButton();

    // Handles a command id (button or key).
    void OnCommand(int id);

    // The picture's scale in a window (1x, 2x ...), kept in the settings; bounded by what
    // fits on the screen. In full screen the picture takes the largest scale that fits.
    void SetWindowScale(int scale);
    int WindowScale() const { return m_nScale; }
    // The largest scale at which the window fits on its screen.
    int MaxWindowScale() const;
    // F11, Alt+Enter: the picture alone on the screen, centred on black, and back.
    void ToggleFullScreen();
    bool IsFullScreen() const { return m_bFullScreen; }
    // M: all sound off or on again, kept in the settings, shown for a moment over the picture.
    void ToggleSound();
    bool IsSoundOn() const { return m_settings.soundOn; }
    // The window menu: scales, full screen, sound. Runs modally at `at` (screen pixels).
    void RunWindowMenu(QPoint at);

    // Watching a kept ride (cmg_frame_replays.cpp). Only while no run is going: the ride plays
    // in the picture at its pace with its sounds, the "REPLAY" mark over it, the player's
    // presses ignored; Esc or a click on the picture ends it, and it ends on the title.
    bool WatchReplay(const Replay& replay);
    // Reads, checks and watches a replay file (--replay), or one fetched from an http(s) URL
    // (at most kMaxReplayFetchBytes within kReplayFetchMs; the game goes on meanwhile); one
    // that cannot be watched is refused with a message saying why. Before the game has
    // started it waits for the start; a fetch answered while the game is busy, refused or
    // not, waits as a passed-on replay does.
    void WatchReplayFile(const std::string& path);
    // A replay another copy passed on (an absolute path or a URL): watched as WatchReplayFile
    // does as soon as the game is free -- started, at the title, no dialog open, no window
    // move under way. A ride (or a watch) under way is never cut for it: it waits for the
    // ride to end and the ride's dialogs to close, the "次はリプレイ" mark over the picture
    // meanwhile. The latest request replaces one still waiting, or still being fetched. True
    // when it is watched at once, false when it waits.
    bool WatchWhenFree(const std::string& path);
    static constexpr int kReplayFetchMs = 10'000;
    static constexpr size_t kMaxReplayFetchBytes = 64 * 1024; // any ride's replay is far smaller
    void EndWatching();
    bool IsWatching() const;
    // The rows of the top ten whose kept ride can be watched now.
    MgRecordWatch WatchableRows();

    // A later copy of the program asked this one to come forward.
    void BringForward();

    // The program became the active application, or stopped being it. During the window
    // system's move loop the change waits for the loop's end.
    void OnActivateApp(bool active);

    // The window system moves the frame with a button held (a drag of its title bar): the run
    // pauses, or the title's clock freezes, as for a modal action, until no button is held and
    // no move has come for kMoveLoopQuietMs. Meanwhile the game is not stepped.
    void EnterMoveLoop();
    void CheckMoveLoop(); // every kMoveLoopPollMs while the loop lasts
    static constexpr uint32_t kMoveLoopQuietMs = 150;
    static constexpr int kMoveLoopPollMs = 30;

    bool IsWindowCreated() const { return m_wndView != nullptr; }
    bool IsDestroyed() const { return m_bDestroyed; }
    // The start message has initialised the game (and the frame is not destroyed yet).
    bool IsStarted() const { return m_bStarted && !m_bDestroyed; }
    // The run loop steps the game: started, the program is the active application and no
    // move loop of the window system runs.
    bool IsStepping() const { return IsStarted() && m_bActive && !m_bInMoveLoop; }
    CMgView* View() const { return m_wndView; }
    CMgGame* Game() const { return m_pGame.get(); }
    CMgToolBar& ToolBar() { return m_wndToolBar; }
    const MgGameInfo& Info() const { return m_info; }
    const MgInfoRecord& Record() const { return m_record; }
    // A press on the picture that counts for the statistics.
    void CountClick() { ++m_record.totalClicks; }

    // CMgHost
    platform::PictureWindow* GetPictureWindow() override;
    void SetRunState(int request) override;
    int GetRunState() override { return m_nRunState; }
    void ReportResult(const char* text, uint32_t ms) override;
    void SetStepInterval(int ms) override { m_info.stepInterval = ms; }
    int GetStepInterval() override { return m_info.stepInterval; }
    const char* FindAsset(const char* name) override;

    // CMgMainWindow
    CMgHost* GetHost() override { return this; }
    void HideMainWindow() override { hide(); }
    void DestroyMainWindow() override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Tests put a frame into states that a real start would need a display or the window
    // system's activation for.
    friend struct CMgFrameTestAccess;

    void OnStartGame();
    void OnRideResult();
    // A placed ride's replay goes beside the record; `rowsMoved` as CReplayShelf::Place.
    void KeepPlacedRide(int rank, bool rowsMoved);
    // The records dialog (F8, or after the name entry): a row double-clicked is watched.
    void WatchChosenRow(const MgRecordWatch& watch);
    void LoadAccelTable();
    void SaveRecordNow();
    void LeaveMoveLoop();
    // The palette messages of the window system, handed to the game as the frame's own.
    void ForwardPaletteMessage(platform::WindowMessage message, const void* changedBy);
    // Checks or unchecks the pause button; a radio-kind button unchecks the rest of its group.
    void SetPauseCheck(int check);
    // Sizes the window, the toolbar and the picture for the scale or full screen.
    void LayOut();
    // The marks over the picture follow the run state and the sound switch.
    void UpdateMarks();
    // Device pixels the window adds around the picture: toolbar and title bar.
    int ExtraHeightOnDevice() const;

    int m_bActive = 0;            // the program is the active application
    int m_bResumeOnActivate = 0;  // resume the run when the program is activated again
    int m_bStarted = 0;           // the start message has initialised the game
    int m_bFrozen = 0;            // the clock was frozen for a modal action with no run
    int m_nRunState = kRunStopped;
    CMgView* m_wndView = nullptr;
    std::unique_ptr<CMgGame> m_pGame;
    CMgToolBar m_wndToolBar;      // the toolbar strip above the picture
    MgInfoRecord m_record{};
    int m_bRecordLoaded = 0;
    CRecordSaver m_saver;         // saves m_record, says once when that fails
    CAssetArchive m_archive;
    CAssetArchive m_localisedArchive; // the player's language's pictures, found first
    MgGameInfo m_info;
    int m_bResumeAfterModal = 0;  // a run paused for a modal action resumes after it
    std::string m_strResult;      // last ride result, as text
    uint32_t m_dwResultMs = 0;
    uint32_t m_dwRunStart = 0;    // ms when the run started, moved on by every pause
    uint32_t m_dwPauseStart = 0;

    bool m_bInMoveLoop = false;
    int m_bActiveAfterMoveLoop = 0; // the activation the window system gave during the loop
    uint32_t m_dwLastMove = 0;      // ms of the loop's last move
    QTimer* m_moveLoopTimer = nullptr;
    MgGameSettings m_settings;
    int m_nScale = 1;             // the picture's scale while windowed
    bool m_bFullScreen = false;
    QPoint m_normalPos;           // where the window stood before full screen
    MgSoundMark m_soundMark = MgSoundMark::None;
    QTimer m_soundMarkTimer;      // ends the sound switch's mark

    CReplayShelf m_replays;       // the top ten's kept rides
    bool m_bWatchRun = false;     // the run going is a replay being watched
    // --replay, or a later copy's: the file watched once the game is free to watch it
    std::string m_strReplayToWatch;
    // A fetched replay's answer (or its failure) that came while the game was busy.
    struct FetchedReplay {
        std::string source;
        platform::WebAnswer answer;
    };
    std::optional<FetchedReplay> m_fetchedReplay;
    bool m_bFetchingReplay = false;  // the latest request's fetch is under way
    uint32_t m_nReplayRequests = 0;  // counts requests: an answer to a replaced one is dropped
    int m_nModalDepth = 0;        // modal actions under way (SuspendForModal .. ResumeAfterModal)
    bool m_bResultPending = false; // a ride's result is posted and not yet handled
    void WatchReplayBytes(const std::string& source, const std::vector<uint8_t>& bytes);
    // Watches or refuses a fetched replay when the game is free; until then it waits.
    void TakeFetchedReplay(FetchedReplay fetched);
    void RefuseReplay(const std::string& why);
    bool IsFreeToWatch() const;
    // A replay is asked for and not watched or refused yet: the mark over the picture says so.
    bool IsReplayWaiting() const;
    // Watches what waits when the game is free; the Later form after the handling under way.
    void WatchWaitingReplay();
    void WatchWaitingReplayLater();

    std::vector<QShortcut*> m_accelerators;
    bool m_bDestroyed = false;
};
