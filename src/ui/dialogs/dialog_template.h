// dialog_template.h -- builds the program's dialog templates as Qt dialogs.
// A template gives every control in dialog units of its 9-point font; this module alone
// turns those units into pixels, tags each control with its id (objectName "1018",
// property "mgId") and maps the template's end codes (IDOK 1, IDCANCEL 2) onto QDialog.
#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

// End codes of a template dialog: exec() returns one of them.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdStatic = -1; // controls the code never addresses

// The font family every template names; a Japanese Gothic face stands in for it.
inline constexpr char kDialogFontFamily[] = "ＭＳ Ｐゴシック";

// A font of the templates' family at the given size in points (pixel size at 96 dpi,
// so that pictures drawn with it look the same on every screen).
QFont mgTemplateFont(int points, int weight = QFont::Normal);

// The dialog base units of a font: the average width of the Latin letters and the
// character height, the two numbers dialog units are measured in.
struct DialogBaseUnits {
    int cx = 0;
    int cy = 0;
};
DialogBaseUnits mgDialogBaseUnits(const QFont& font);

// A QDialog built from a template: fixed size, the template's font, controls by id.
// ESC and the close box end it with IDCANCEL, as the dialog manager does.
class CMgTemplateDialog : public QDialog {
public:
    // width and height in dialog units.
    CMgTemplateDialog(QWidget* parent, const QString& title, int width, int height);

    // Dialog units to pixels (x, y, w, h).
    QRect DuRect(int x, int y, int w, int h) const;

    QPushButton* AddButton(int id, const QString& text, int x, int y, int w, int h,
                           bool isDefault);
    // Static text, drawn from the top of its rectangle; align is a Qt::Alignment.
    QLabel* AddText(int id, const QString& text, int x, int y, int w, int h,
                    Qt::Alignment align = Qt::AlignLeft);
    // A sunken picture; the control takes the picture's size, as a bitmap static does.
    QLabel* AddPicture(int id, int x, int y, int w, int h);
    QLineEdit* AddEdit(int id, int x, int y, int w, int h);
    QFrame* AddEtchedFrame(int id, int x, int y, int w, int h);

    // The control with that id, or nullptr.
    QWidget* Control(int id) const;

    // ESC and the close box: IDCANCEL.
    void reject() override;

protected:
    // Called once, when the dialog is first shown (the dialog's initialisation message).
    virtual void OnInitDialog() {}
    // A command posted by a control of the dialog (a picture button's click).
    virtual void OnCommand(int /*id*/) {}
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Tag(QWidget* control, int id);

    DialogBaseUnits m_units;
    bool m_bInitDone = false;
};

// Tags a control with its id, so that code and tests find it by objectName.
void mgSetControlId(QWidget* control, int id);
