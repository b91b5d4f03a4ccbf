#include "ui/dialogs/cmg_name_dlg.h"

#include "ui/dialogs/byte_limit_validator.h"
#include "ui/dialogs/cmg_record_dlg.h"
#include "ui/dialogs/record_table.h"
#include "ui/shown_texts.h"

#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CMgNameDlg::CMgNameDlg(QWidget* parent, MgInfoRecord& record, const MgGameInfo& info, int rank)
    : CMgTemplateDialog(parent, tr("記錄單"), 183, 73), m_record(record), m_info(info)
{
    m_nRank = rank >= 0 && rank < kRankCount ? rank : -1;

    auto* icon = new QLabel(this);
    mgSetControlId(icon, kIdStatic);
    icon->setPixmap(QIcon(QStringLiteral(":/icon/154")).pixmap(32, 32));
    icon->setGeometry(QRect(DuRect(6, 10, 20, 20).topLeft(), QSize(32, 32)));

    m_wndMessage = AddText(kIdMessage, QString(), 30, 10, 146, 8);
    AddText(kIdStatic, tr("名稱："), 31, 28, 36, 8);
    m_editName = AddEdit(kIdNameEdit, 70, 26, 59, 12);
    new CMgByteLimitValidator(kNameLimitBytes, m_editName);
    AddButton(kIdCancel, tr("確定"), 72, 52, 50, 14, true);
    AddButton(kIdOk, tr("取消"), 125, 52, 50, 14, false);
    connect(m_editName, &QLineEdit::textChanged, this, [this] { OnNameChange(); });
}

CMgNameDlg::~CMgNameDlg()
{
    // A dialog torn down while still open names the entry all the same.
    if (m_bShown)
        AssignEnteredName();
}

void CMgNameDlg::OnInitDialog()
{
    m_bShown = true;
    if (m_nRank < 0)
        return; // shown for a ride that did not place: there is no entry to name
    const RankEntry& entry = m_record.ranking[m_nRank];
    // Filled in one pass, so that no text of the record is read as a format.
    const QString message = tr("ナイス！%1 %2で %3 位入賞！")
                                .arg(mgRecordText(entry.timeText, sizeof entry.timeText),
                                     mgShownUnit(m_info), QString::number(m_nRank + 1));
    m_wndMessage->setText(message);
    QFont bold = m_wndMessage->font();
    bold.setWeight(QFont::Bold);
    m_wndMessage->setFont(bold);

    // The default name is offered in the player's language.
    const QString last = mgRecordText(m_record.playerName, sizeof m_record.playerName);
    m_strOfferedFrom = last.toStdString();
    m_strOffered = QString::fromStdString(
        CutToBytes(mgShownPlayerName(last).toStdString(), kNameLimitBytes));
    if (!m_strOffered.isEmpty()) {
        m_editName->setText(m_strOffered);
        m_editName->selectAll();
    }
    OnNameChange();
    m_editName->setFocus();
}

void CMgNameDlg::OnNameChange()
{
    const bool any = !m_editName->text().isEmpty();
    Control(kIdOk)->setEnabled(any);
    Control(kIdCancel)->setEnabled(any);
}

void CMgNameDlg::AssignEnteredName()
{
    if (m_bNameAssigned || m_nRank < 0)
        return;
    m_bNameAssigned = true;
    const QString entered = m_editName->text();
    const bool asOffered = !m_strOffered.isEmpty() && entered == m_strOffered;
    AssignName(&m_record, m_nRank, asOffered ? m_strOfferedFrom : entered.toStdString());
}

void CMgNameDlg::done(int result)
{
    AssignEnteredName();
    CMgTemplateDialog::done(result);
}

void CMgNameDlg::RunAndShowRecords(const std::function<void()>& onNamed, MgRecordWatch* watch)
{
    if (m_nRank < 0)
        return;
    const int result = exec();
    if (onNamed)
        onNamed();
    if (result != kIdOk)
        return;
    CMgRecordDlg records(parentWidget(), m_record, m_info, m_nRank, watch);
    records.exec();
}
