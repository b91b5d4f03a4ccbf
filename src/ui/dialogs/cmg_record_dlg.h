// cmg_record_dlg.h -- the records dialog: the top-ten table as a picture that slides up
// into view, and the send button that hands the best result to the ranking page.
// The slide-in is a state machine on the GUI thread, driven by a timer and read against
// the platform clock (0 idle, 1 running, 2 stop requested); closing stops it at once.
#pragma once

#include "framework/mg_game.h"
#include "records/core/mg_info_record.h"
#include "ui/animation_state.h"
#include "ui/dialogs/dialog_template.h"
#include "ui/dialogs/record_watch.h"

#include <QImage>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <string>

class CFlexButton;
class QLabel;

class CMgRecordDlg : public CMgTemplateDialog {
    Q_OBJECT
public:
    static constexpr int kIdSend = 1101;
    static constexpr int kIdTable = 1016;

    // Slide-in timing: a pause, then twelve frames of 17 more rows each, 20 ms apart.
    static constexpr uint32_t kRevealDelayMs = 150;
    static constexpr uint32_t kRevealFrameMs = 20;
    static constexpr int kRevealFrames = 12;
    static constexpr int kRevealRows = 17;
    static constexpr int kRevealStartY = 215;

    // highlight: the row drawn in yellow, 0..9, or -1 for none. watch (optional): the rows
    // that can be watched again; a double-click on one of them closes the dialog with it
    // chosen.
    CMgRecordDlg(QWidget* parent, const MgInfoRecord& record, const MgGameInfo& info,
                 int highlight, MgRecordWatch* watch = nullptr);
    ~CMgRecordDlg() override;

    // The send button: opens the ranking URL with the sealed best result.
    void SendScore();

    // The URL SendScore opens for a given base ("" for the ranking URL of the build or the
    // environment, ui/dialogs/score_url.h).
    std::string ScoreUrl(const std::string& base) const;

    // Advances the slide-in when its next step is due (the timer calls it; tests may).
    void RevealTick();

    // Ends the dialog; a running slide-in is stopped first.
    void done(int result) override;

    int m_nRevealState = kAnimIdle; // the slide-in's animation state

    // The finished table picture (tests compare the control's image with it).
    const QImage& TablePicture() const { return m_table; }
    int Highlight() const { return m_nHighlight; }
    // Frames of the slide-in shown so far (0..12).
    int RevealFrame() const { return m_nRevealFrame; }
    // The row of the table at a point of the table control, or -1 (tests aim with it).
    int RowAt(QPoint atTable) const;
    // The middle of a row on the table control.
    QPoint RowCentre(int row) const;

protected:
    void OnInitDialog() override;
    void OnCommand(int id) override;
    // The table control's pointer: a hand and a tip over a row that can be watched, and a
    // double-click there chooses it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StopReveal();
    void ShowImage(const QImage& image);
    void ScheduleReveal(uint32_t dueMs);

    const MgInfoRecord& m_record;
    const MgGameInfo& m_info;
    int m_nHighlight;
    MgRecordWatch* m_watch;
    QImage m_table;  // bitmap 155 with the rows written
    QImage m_reveal; // working picture while the slide-in runs
    CFlexButton* m_btnSend = nullptr;
    QLabel* m_wndTable = nullptr;
    QTimer m_revealTimer;
    uint32_t m_dwRevealDue = 0; // platform clock, ms
    int m_nRevealFrame = 0;
};
