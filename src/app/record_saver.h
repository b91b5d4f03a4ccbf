// record_saver.h -- saves the frame's record and tells the player when that failed: once, in
// a message box that names the file and the reason, until a save succeeds again. Each save is
// tried anew, and the stored record stays as it was until one succeeds (the write is atomic).
// Called by the frame right after a placed ride is named and when the frame is destroyed.
#pragma once

#include "framework/mg_game.h"
#include "records/core/mg_info_record.h"

class CRecordSaver {
public:
    // Saves the record under the game's code; false when it was not stored.
    bool Save(const MgInfoRecord& record, const MgGameInfo& info);

private:
    bool m_bFailureShown = false; // the player has been told of the current failure
};
