// cmg_name_dlg.h -- the name entry after a ride that places in the top ten.
// The caller places the result first (PlaceResult) and builds the dialog only for a result
// that placed, since building it sets up fonts and costs a frame or more; ending it (by any
// button, Enter, ESC or the close box) writes the entered name into the placed entry and the
// last-name field. Its buttons keep the template's swapped ids: the default "確定" is id 2 and ends
// with IDCANCEL, "取消" is id 1 and ends with IDOK, which leads on to the records dialog.
#pragma once

#include "framework/mg_game.h"
#include "records/core/mg_info_record.h"
#include "ui/dialogs/dialog_template.h"
#include "ui/dialogs/record_watch.h"

#include <QString>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;

class CMgNameDlg : public CMgTemplateDialog {
    Q_OBJECT
public:
    static constexpr int kIdNameEdit = 1018;
    static constexpr int kIdMessage = 1019;

    // For the entry `rank` (0..9) that PlaceResult gave the ride; -1 shows nothing.
    CMgNameDlg(QWidget* parent, MgInfoRecord& record, const MgGameInfo& info, int rank);
    ~CMgNameDlg() override;

    // Runs the dialog modally; once it has ended and the entry is named, calls onNamed (the
    // host saves the record there, so that the ride outlives a crash in what follows); when
    // it ended with IDOK then shows the records dialog with the new row highlighted, whose
    // rows `watch` (filled by onNamed) says can be watched. Only for a placing result
    // (m_nRank >= 0).
    void RunAndShowRecords(const std::function<void()>& onNamed = {},
                           MgRecordWatch* watch = nullptr);

    // Every way of ending the dialog passes here: the name is assigned first.
    void done(int result) override;

    // The entry the result took, 0..9, or -1 when it did not place.
    int m_nRank = -1;

protected:
    void OnInitDialog() override;

private:
    void OnNameChange();
    void AssignEnteredName();

    MgInfoRecord& m_record;
    const MgGameInfo& m_info;
    QLineEdit* m_editName = nullptr;
    QLabel* m_wndMessage = nullptr;
    bool m_bShown = false;
    bool m_bNameAssigned = false;
    // The last name as the record keeps it, and as the field offered it (the default in the
    // player's language): a name left as offered is stored as the record had it, and one the
    // player typed as it stands, also when it reads as the default does.
    std::string m_strOfferedFrom;
    QString m_strOffered;
};
