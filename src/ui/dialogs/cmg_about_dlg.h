// cmg_about_dlg.h -- the about box: credits picture, icon, title and version in bold, the
// home page link, the maker's notice, and the two play statistics of the record. It only
// reads.
#pragma once

#include "framework/mg_game.h"
#include "records/core/mg_info_record.h"
#include "ui/dialogs/dialog_template.h"

#include <QString>

#include <cstdint>

class CMgLinkStatic;
class QLabel;

// "%d時間%d分%d秒", "%d分%d秒" or "%d秒" of a play time in ms; hours are not reduced.
QString mgFormatPlayTime(uint32_t ms);
// "%u回".
QString mgFormatClicks(uint32_t clicks);

class CMgAboutDlg : public CMgTemplateDialog {
    Q_OBJECT
public:
    static constexpr int kIdCredits = 1011;
    static constexpr int kIdVersion = 1012;
    static constexpr int kIdLink = 1013;
    static constexpr int kIdPlayTime = 1020;
    static constexpr int kIdClicks = 1021;

    CMgAboutDlg(QWidget* parent, const MgInfoRecord& record, const MgGameInfo& info);
    ~CMgAboutDlg() override;

protected:
    void OnInitDialog() override;

private:
    const MgInfoRecord& m_record;
    const MgGameInfo& m_info;
    QLabel* m_wndPlayTime = nullptr;
    QLabel* m_wndClicks = nullptr;
    QLabel* m_wndVersion = nullptr;
    CMgLinkStatic* m_wndLink = nullptr;
};
