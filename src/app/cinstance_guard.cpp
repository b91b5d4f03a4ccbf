/*
 * Lets one copy of the game run and settles what becomes of the request a later copy brings.
 * Acquire takes the lock through SingleInstance; the first copy installs a handler that answers
 * requests through AnswerLaterCopy with Done, Later or Refused. A later copy reads that answer in
 * TellWhatBecameOf, which turns it into an exit code and, unless it is Done, a line on stderr.
 */
#include "app/cinstance_guard.h"

#include "app/cmg_frame.h"
#include "app/command_line.h"

#include <QPointer>

#include <cstdio>

static_assert(kMaxReplayNameBytes <= platform::kMaxInstanceArgumentBytes,
              "every replay name the command line takes fits the request to the first copy");

namespace {

using platform::InstanceAnswer;
using platform::InstanceAnswerKind;

// What the first copy answers a later one. Nothing here may wait for the player: the later
// copy is waiting for the answer.
InstanceAnswer AnswerLaterCopy(CMgFrame* frame, const platform::InstanceRequest& request)
{
    if (!frame || frame->IsDestroyed())
        return {InstanceAnswerKind::Refused, "the game is ending"};
    std::string replay;
    if (!request.replay.empty()) {
        const MgCommandLine checked = mgReadPassedOnReplay(request.replay);
        if (!checked.run) {
            // The command line's own line, without the program's name and the line break.
            std::string why = checked.error.substr(checked.error.find(": ") + 2);
            why.pop_back();
            return {InstanceAnswerKind::Refused, why};
        }
        replay = checked.replayFile;
    }
    // Comes after the replay check, so a refused replay does not bring the window forward.
    if (request.bringForward)
        frame->BringForward();
    // Without a replay the answer is Done and the frame is not asked; otherwise a false from
    // WatchWhenFree is reported as Later.
    if (replay.empty() || frame->WatchWhenFree(replay))
        return {InstanceAnswerKind::Done, {}};
    return {InstanceAnswerKind::Later, {}};
}

} // namespace

CInstanceGuard::CInstanceGuard() = default;

CInstanceGuard::~CInstanceGuard() = default;

int CInstanceGuard::Acquire(const char* code, CMgFrame* frame, int bringForward,
                            const std::string& replay)
{
    m_instance = std::make_unique<platform::SingleInstance>(QString::fromUtf8(code));
    switch (m_instance->acquire({bringForward != 0, replay})) {
    case platform::SingleInstance::Result::First: {
        m_owner = 1;
        // The handler outlives this call, and the frame may be deleted before the guard is: the
        // QPointer then turns null, which AnswerLaterCopy answers with a refusal.
        QPointer<CMgFrame> target(frame);
        m_instance->setRequestHandler([target](const platform::InstanceRequest& request) {
            return AnswerLaterCopy(target, request);
        });
        return 1;
    }
    case platform::SingleInstance::Result::AnotherRunning:
        TellWhatBecameOf(replay);
        break;
    case platform::SingleInstance::Result::Failed:
        break;
    }
    return 0;
}

void CInstanceGuard::TellWhatBecameOf(const std::string& replay)
{
    const std::optional<InstanceAnswer>& answer = m_instance->answer();
    const char* what = replay.empty() ? "the request" : replay.c_str();
    if (!answer) {
        // The first %s carries the separator, so without a replay both are empty and the line ends
        // after "answer".
        std::fprintf(stderr, "miron-rodeo: the running game did not answer%s%s\n",
                     replay.empty() ? "" : "; not passed on: ", replay.c_str());
        m_nLaterCopyExit = 1;
        return;
    }
    switch (answer->kind) {
    case InstanceAnswerKind::Done:
        break;
    case InstanceAnswerKind::Later:
        // The first copy took the replay, so the exit code stays 0.
        std::fprintf(stderr,
                     "miron-rodeo: the running game is busy (a ride, a dialog or its start); it shows %s when "
                     "it is back at the title\n",
                     what);
        break;
    case InstanceAnswerKind::Refused:
        std::fprintf(stderr, "miron-rodeo: the running game refused %s: %s\n", what,
                     answer->reason.c_str());
        m_nLaterCopyExit = 1;
        break;
    }
}

void CInstanceGuard::StopAnswering()
{
    // Until Acquire has run there is no instance and nothing to stop.
    if (m_instance)
        m_instance->stopAnswering();
}
