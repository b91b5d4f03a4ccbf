#include "ui/dialogs/cmg_cgi_path_dlg.h"

#include <QLabel>
#include <QLineEdit>

CMgCgiPathDlg::CMgCgiPathDlg(QWidget* parent)
    : CMgTemplateDialog(parent, tr("選擇路徑"), 187, 61)
{
    // As wide as the edit below it: the template's narrower label wraps this text.
    QLabel* label = AddText(kIdStatic, QStringLiteral("ranking cgi path(&P) :"), 7, 7, 173, 8);
    label->setTextFormat(Qt::AutoText);
    m_editPath = AddEdit(kIdPathEdit, 7, 19, 173, 12);
    label->setBuddy(m_editPath);
    AddButton(kIdOk, tr("確定"), 130, 40, 50, 14, true);
    m_editPath->setFocus();
}

CMgCgiPathDlg::~CMgCgiPathDlg() = default;

void CMgCgiPathDlg::done(int result)
{
    // The edit's text reaches the field only when the dialog is confirmed.
    if (result == kIdOk)
        m_strCgiPath = m_editPath->text();
    CMgTemplateDialog::done(result);
}
