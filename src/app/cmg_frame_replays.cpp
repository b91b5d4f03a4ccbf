// The main frame's part in kept rides: a placed ride's replay laid beside the record, and a
// kept ride watched again (from the records dialog, --replay, or a later copy's --replay).
#include "app/cmg_frame.h"

#include "app/cmg_view.h"
#include "game/ride_recording.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "platform/open_url.h"
#include "platform/web_request.h"
#include "replay/replay_player.h"
#include "replay/replay_reader.h"
#include "replay/replay_writer.h"

#include <QApplication>
#include <QFile>
#include <QPointer>

#include <cstdio>

void CMgFrame::KeepPlacedRide(int rank, bool rowsMoved)
{
    // The recorder's last ride is this result's, unless the result came some other way.
    const std::optional<Replay>& ride = RideRecorder().FinishedRide();
    if (!ride || ride->finalMs != m_dwResultMs) {
        m_replays.Place(rank, rowsMoved, nullptr);
        return;
    }
    Replay kept = *ride;
    kept.gameVersion = m_info.version;
    kept.productCode = m_info.code;
    kept.token = TokenToBytes(m_record.token);
    m_replays.Place(rank, rowsMoved, &kept);
}

MgRecordWatch CMgFrame::WatchableRows()
{
    MgRecordWatch watch;
    // The best ride is sent with its replay whenever it has one kept.
    if (const std::optional<Replay> best = m_replays.RowReplay(m_record, 0, m_info.code))
        watch.bestReplay = WriteReplay(*best);
    // A ride under way (paused for the dialog) is never cut short for a replay.
    if (!IsStarted() || m_nRunState != kRunStopped)
        return watch;
    for (int row = 0; row < kRankCount; ++row)
        watch.watchable[row] = m_replays.RowReplay(m_record, row, m_info.code).has_value();
    return watch;
}

void CMgFrame::WatchChosenRow(const MgRecordWatch& watch)
{
    if (watch.chosenRow < 0)
        return;
    if (const std::optional<Replay> replay = m_replays.RowReplay(m_record, watch.chosenRow,
                                                                 m_info.code))
        WatchReplay(*replay);
}

bool CMgFrame::WatchReplay(const Replay& replay)
{
    if (!IsStarted() || m_nRunState != kRunStopped)
        return false;
    RideRecorder().Watch(replay);
    m_bWatchRun = true;
    SetRunState(kRequestStart);
    UpdateMarks();
    return true;
}

void CMgFrame::WatchReplayFile(const std::string& path)
{
    if (!IsStarted()) {
        m_strReplayToWatch = path;
        return;
    }
    const std::string scheme = path.substr(0, path.find("://"));
    if (scheme.size() < path.size()) {
        // A URL: only a web one, fetched without holding the game, its size capped.
        if (!platform::isWebUrl(path)) {
            RefuseReplay(path + ": only http and https URLs are fetched");
            return;
        }
        QPointer<CMgFrame> frame(this);
        const uint32_t request = ++m_nReplayRequests;
        m_bFetchingReplay = true;
        UpdateMarks();
        platform::getBytes(path, {kReplayFetchMs, kMaxReplayFetchBytes},
                           [frame, path, request](const platform::WebAnswer& answer) {
                               // A later request has replaced this one.
                               if (!frame || frame->IsDestroyed() ||
                                   request != frame->m_nReplayRequests)
                                   return;
                               frame->m_bFetchingReplay = false;
                               frame->TakeFetchedReplay({path, answer});
                           });
        return;
    }
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        RefuseReplay(path + ": " + file.errorString().toStdString());
        return;
    }
    const QByteArray data = file.readAll();
    WatchReplayBytes(path, {reinterpret_cast<const uint8_t*>(data.constData()),
                            reinterpret_cast<const uint8_t*>(data.constData()) + data.size()});
}

void CMgFrame::WatchReplayBytes(const std::string& source, const std::vector<uint8_t>& bytes)
{
    const ReplayRead read = ReadReplay(bytes, m_info.code);
    if (!read.ok) {
        RefuseReplay(source + ": " + read.reason);
        return;
    }
    if (const char* fault = CheckReplay(read.replay)) {
        RefuseReplay(source + ": " + fault);
        return;
    }
    WatchReplay(read.replay);
}

void CMgFrame::TakeFetchedReplay(FetchedReplay fetched)
{
    // A fetch takes a while: a ride may have begun meanwhile. Then the ride is played out and
    // the answer waits, a refusal's message too, so that no box stops the ride.
    if (!IsFreeToWatch()) {
        m_fetchedReplay = std::move(fetched);
        UpdateMarks();
        return;
    }
    if (!fetched.answer.ok)
        RefuseReplay(fetched.source + ": " + fetched.answer.error);
    else
        WatchReplayBytes(fetched.source, fetched.answer.body);
}

bool CMgFrame::WatchWhenFree(const std::string& path)
{
    // It replaces whatever waits, a fetch still under way too.
    ++m_nReplayRequests;
    m_bFetchingReplay = false;
    m_fetchedReplay.reset();
    m_strReplayToWatch.clear();
    const bool now = IsFreeToWatch();
    platform::debugOutput("replay passed on: " + path + (now ? "\n" : ", waiting for the title\n"));
    if (!now && IsStarted() && platform::isWebUrl(path)) {
        // A fetch takes a while: it begins at once, and its answer waits for the title.
        WatchReplayFile(path);
        return false;
    }
    m_strReplayToWatch = path;
    // At the title it is watched in a moment: no mark comes and goes meanwhile.
    if (!now)
        UpdateMarks();
    // Not from here: a refusal's message box would keep the other copy from its answer.
    WatchWaitingReplayLater();
    return now;
}

bool CMgFrame::IsReplayWaiting() const
{
    return !m_strReplayToWatch.empty() || m_bFetchingReplay || m_fetchedReplay.has_value();
}

bool CMgFrame::IsFreeToWatch() const
{
    // A ride that has just ended is over only once its result is placed and named.
    return IsStarted() && m_nRunState == kRunStopped && !m_bResultPending && m_nModalDepth == 0 &&
           !QApplication::activeModalWidget();
}

void CMgFrame::WatchWaitingReplay()
{
    if (!IsFreeToWatch())
        return;
    if (m_fetchedReplay) {
        FetchedReplay fetched = std::move(*m_fetchedReplay);
        m_fetchedReplay.reset();
        TakeFetchedReplay(std::move(fetched));
    } else if (!m_strReplayToWatch.empty()) {
        WatchReplayFile(std::exchange(m_strReplayToWatch, std::string()));
    }
}

void CMgFrame::WatchWaitingReplayLater()
{
    if (!m_fetchedReplay && m_strReplayToWatch.empty())
        return;
    QMetaObject::invokeMethod(this, [this] { WatchWaitingReplay(); }, Qt::QueuedConnection);
}

void CMgFrame::RefuseReplay(const std::string& why)
{
    std::fprintf(stderr, "miron-rodeo: cannot watch %s\n", why.c_str());
    UpdateMarks(); // what waited is over: its mark goes before the message comes
    SuspendForModal();
    const QString head = QCoreApplication::translate("Mg", "このリプレイは再生できません。");
    platform::showMessageBox({(head + QLatin1Char('\n')).toStdString() + why, m_info.title,
                              platform::MessageIcon::Exclamation});
    ResumeAfterModal();
}

void CMgFrame::EndWatching()
{
    if (!IsWatching())
        return;
    RideRecorder().EndWatching();
    SetRunState(kRequestStop);
    UpdateMarks();
}

bool CMgFrame::IsWatching() const { return m_bWatchRun && RideRecorder().IsWatching(); }
