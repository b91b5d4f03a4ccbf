// cflex_button.h -- the self-painted picture button: up to six pictures (one per draw
// state), a caption, hot tracking with a mouse "capture" of its own, push, check and radio
// kinds. A click is posted to the parent widget as a command (platform::CommandEvent with
// the control id), after the button has finished its own handling.
// Used by the toolbar's buttons and the records dialog's send button; the owner sets the
// m_ fields directly after constructing it and may write m_nCheck at any time (then update()).
#pragma once

#include "ui/button/cflex_image.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QPainter;

class CFlexButton : public QWidget {
    Q_OBJECT
public:
    // Button styles of a template control; the low byte decides the kind.
    enum ButtonStyle : unsigned {
        kBsPushButton = 0,
        kBsCheckBox = 2,
        kBsAutoCheckBox = 3,
        kBsRadioButton = 4,
        kBsAutoRadioButton = 9,
    };
    // Draw states, see GetDrawState.
    enum DrawState : int {
        kStateNormal = 0,
        kStateHover = 1,
        kStatePressed = 2,
        kStateDraggedOut = 3,
        kStateChecked = 4,
        kStateDisabled = 5,
    };
    // What a click does to m_nCheck.
    enum ButtonKind : int {
        kKindPush = 0,  // nothing
        kKindCheck = 1, // toggles it
        kKindRadio = 2, // sets it and unchecks the rest of its group
    };
    // Where picture and caption stand when the button shows both (m_nLayout). Any other
    // value with the kLayoutCaptionAbove bit stacks the caption above; any other without it
    // puts the caption left.
    enum Layout : int {
        kLayoutCaptionLeft = 0,
        kLayoutPictureLeft = 1,
        kLayoutCaptionAbove = 0x1000,
        kLayoutPictureAbove = 0x1001,
    };
    static constexpr int kStateCount = 6;
    static constexpr uint32_t kMagentaKey = 0xFF00FF;

    explicit CFlexButton(QWidget* parent = nullptr);
    ~CFlexButton() override;

    // Attaching to a template control: sets the kind from the control's button style.
    void PreSubclassWindow(unsigned style);

    // The control id that a click reports.
    void SetDlgCtrlID(int id) { m_nCtrlId = id; }
    int GetDlgCtrlID() const { return m_nCtrlId; }
    // The caption ("&" underlines the next character).
    void SetWindowText(const QString& text);
    QString GetWindowText() const { return m_strText; }
    // Marks a control (any widget) as the first of a group of its dialog, as WS_GROUP does.
    static void SetGroupStart(QWidget* control, bool start);

    // Picture slots. A failed load leaves the slot empty and returns false.
    bool LoadBitmap(unsigned id, uint32_t crKey, int state);
    bool LoadStateIcon(unsigned id, int state);
    bool LoadIcon(unsigned id);              // frees every slot, loads slot 0
    CFlexImage* GetImage(int state);         // never null: a cleared or new slot
    bool FreeImage(int state, bool destroy); // false when the slot was empty
    void FreeImages();
    CFlexImage* GetCurrentImage() const;     // null when there is no bitmap to show

    int GetDrawState() const;
    void UncheckGroup();
    bool HitTest(QPoint point) const;        // client coordinates
    bool HasCapture() const { return s_pCapture == this; }

    // Fields, with their defaults.
    int m_nKind = kKindPush;  // a ButtonKind
    int m_nCheck = 0;         // 1 checked
    int m_bPressed = 0;       // left button went down on the button, not released yet
    int m_bInside = 0;        // pointer inside at the last mouse move under capture
    int m_bGrayDisabled = 1;  // disabled: slot 0 embossed instead of the state-5 picture
    int m_bCheckedFill = 1;   // lighter background in state 4
    int m_nLayout = kLayoutPictureLeft; // a Layout
    int m_bFocusable = 0;     // may keep the keyboard focus (then shows a focus rectangle)
    int m_nBorder = 0;        // 0 flat, 1 single 3-D always, 2 double 3-D, 3 none
    std::array<std::unique_ptr<CFlexImage>, kStateCount> m_images;

protected:
    // Hover hooks: called when the capture begins and when it is lost.
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}

    // Painting: DrawItem runs the other four on the same context, state and rectangle.
    virtual void DrawItem(QPainter* pDC, int state, const QRect& rect);
    virtual void DrawBackground(QPainter* pDC, int state, const QRect& rect);
    virtual void DrawContent(QPainter* pDC, int state, const QRect& rect);
    virtual void DrawFocus(QPainter* pDC, int state, const QRect& rect);
    virtual void DrawBorder(QPainter* pDC, int state, const QRect& rect);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void TryBeginHover(QPoint pos);
    void OnButtonDown();
    void SetCapture();
    void ReleaseCapture();
    void OnCaptureChanged();
    const CFlexImage* ContentImage(int state) const;

    static QPointer<CFlexButton> s_pCapture; // the one button holding the mouse, if any

    int m_nCtrlId = 0;
    QString m_strText;
};
