// cmg_cgi_path_dlg.h -- the hidden path dialog behind Ctrl+S on the send button: asks for
// another ranking CGI URL for one send. It only collects the text; the records dialog
// decides whether that text may be opened.
#pragma once

#include "ui/dialogs/dialog_template.h"

#include <QString>

class QLineEdit;

class CMgCgiPathDlg : public CMgTemplateDialog {
    Q_OBJECT
public:
    static constexpr int kIdPathEdit = 1023;

    explicit CMgCgiPathDlg(QWidget* parent = nullptr);
    ~CMgCgiPathDlg() override;

    // The typed URL; set only when the dialog ends with IDOK, empty otherwise.
    QString m_strCgiPath;

    void done(int result) override;

private:
    QLineEdit* m_editPath = nullptr;
};
