// frame_access.h -- the main frame's private state, for tests that put a frame into a state
// that a real start would need a display, an archive or the window system's activation for,
// and that read what only the frame keeps (the last result, the resume note).
#pragma once

#include "app/cmg_frame.h"

struct CMgFrameTestAccess {
    static int& Started(CMgFrame& f) { return f.m_bStarted; }
    static int& Active(CMgFrame& f) { return f.m_bActive; }
    static int& RunState(CMgFrame& f) { return f.m_nRunState; }
    static int ResumeOnActivate(const CMgFrame& f) { return f.m_bResumeOnActivate; }
    static MgInfoRecord& Record(CMgFrame& f) { return f.m_record; }
    static MgGameInfo& Info(CMgFrame& f) { return f.m_info; }
    static const std::string& ResultText(const CMgFrame& f) { return f.m_strResult; }
    static uint32_t ResultMs(const CMgFrame& f) { return f.m_dwResultMs; }
    static bool FetchedReplayWaits(const CMgFrame& f) { return f.m_fetchedReplay.has_value(); }
    // The last step of the start message: what waited for the start is watched.
    static void FinishStart(CMgFrame& f)
    {
        f.m_bStarted = 1;
        f.WatchWaitingReplay();
    }
};
