/*
 * Paints a push, check or radio button with a picture for each draw state and turns the mouse into
 * commands for the parent. Hover and capture go together: TryBeginHover takes the one capture that
 * all buttons share through s_pCapture, and GetDrawState derives the look from it, the press, the
 * check and the enabled state. A release inside the button updates the check and posts the
 * command. Leaving, hiding, disabling and window deactivation end the hover through
 * ReleaseCapture, which also clears the press.
 */
#include "ui/button/cflex_button.h"

#include "platform/qt/posted_events.h"
#include "ui/button/cflex_mem_dc.h"
#include "ui/button/flex_paint.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

// [SECTION] attaching and fields
// [SECTION] picture slots
// [SECTION] draw state and painting
// [SECTION] mouse, capture and focus
// [SECTION] groups

namespace {

// A dynamic property rather than a member, so that any widget, not just a CFlexButton, can start a
// group. SetGroupStart sets it and UncheckGroup reads it.
constexpr const char* kGroupProperty = "mgGroupStart";

// Picture and caption inside the content rectangle, both shown: centred as a pair, 3 pixels
// apart when stacked and 5 side by side. Top-left corners, from the rectangle's corner.
constexpr int kStackGap = 3;
constexpr int kSideGap = 5;
struct ContentPlace {
    QPoint picture;
    QPoint text;
};

ContentPlace PlacePictureAbove(QSize area, QSize pic, QSize cap)
{
    // In an area 40 high, a picture of 16 and a caption of 13 give (40 - 16 - 13 - 3) / 2 = 4 for
    // the picture and 4 + 16 + 3 = 23 for the caption. Content larger than the area gives a
    // negative start and sticks out on both sides.
    const int top = (area.height() - pic.height() - cap.height() - kStackGap) / 2;
    return {{(area.width() - pic.width()) / 2, top},
            {(area.width() - cap.width()) / 2, top + pic.height() + kStackGap}};
}

ContentPlace PlaceCaptionAbove(QSize area, QSize pic, QSize cap)
{
    const int top = (area.height() - pic.height() - cap.height() - kStackGap) / 2;
    return {{(area.width() - pic.width()) / 2, top + cap.height() + kStackGap},
            {(area.width() - cap.width()) / 2, top}};
}

ContentPlace PlacePictureLeft(QSize area, QSize pic, QSize cap)
{
    const int left = (area.width() - pic.width() - cap.width() - kSideGap) / 2;
    return {{left, (area.height() - pic.height()) / 2},
            {left + pic.width() + kSideGap, (area.height() - cap.height()) / 2}};
}

ContentPlace PlaceCaptionLeft(QSize area, QSize pic, QSize cap)
{
    const int left = (area.width() - pic.width() - cap.width() - kSideGap) / 2;
    return {{left + cap.width() + kSideGap, (area.height() - pic.height()) / 2},
            {left, (area.height() - cap.height()) / 2}};
}

// The order of the tests matters: the picture layouts must match the whole value, while the
// caption-above test looks at bits only. Whatever is left puts the caption to the left of the
// picture.
ContentPlace PlaceContent(int layout, QSize area, QSize pic, QSize cap)
{
    if (layout == CFlexButton::kLayoutPictureAbove)
        return PlacePictureAbove(area, pic, cap);
    if (layout & CFlexButton::kLayoutCaptionAbove)
        return PlaceCaptionAbove(area, pic, cap);
    if (layout == CFlexButton::kLayoutPictureLeft)
        return PlacePictureLeft(area, pic, cap);
    return PlaceCaptionLeft(area, pic, cap);
}

// An icon is drawn at the slot's size; embossed is the disabled look.
void DrawPicture(QPainter* pDC, const CFlexImage& image, QPoint at, bool embossed)
{
    // The icon wins when a slot holds both an icon and a bitmap.
    if (image.HasIcon()) {
        const QSize size(image.m_nWidth, image.m_nHeight);
        // Scaling stretches the icon to exactly the slot's size without keeping its proportions;
        // at the right size already, it is used as it is.
        const QImage icon = image.m_icon.size() == size ? image.m_icon : image.m_icon.scaled(size);
        if (embossed)
            mgDrawEmbossed(pDC, at.x(), at.y(), icon);
        else
            pDC->drawImage(at, icon);
    } else if (embossed) {
        mgDrawEmbossed(pDC, at.x(), at.y(), image.m_bitmap);
    } else {
        image.DrawTransparent(pDC, at.x(), at.y());
    }
}

QPoint Centred(QSize area, QSize item)
{
    return {(area.width() - item.width()) / 2, (area.height() - item.height()) / 2};
}

} // namespace

// A QPointer becomes null by itself when its button is destroyed, so it cannot be left dangling.
QPointer<CFlexButton> CFlexButton::s_pCapture;

// [SECTION] attaching and fields

CFlexButton::CFlexButton(QWidget* parent) : QWidget(parent)
{
    // Qt does not clear the background of an opaque widget before painting, so DrawBackground has
    // to fill the whole rectangle in every state.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover, false);
    // Without tracking, Qt sends move events only while a mouse button is held, and mouseMoveEvent
    // could not begin or end a hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

CFlexButton::~CFlexButton()
{
    // The capture is dropped directly, not through ReleaseCapture, so that OnCaptureChanged and
    // its OnMouseLeave do not run during destruction.
    if (HasCapture())
        s_pCapture = nullptr;
    FreeImages();
}

void CFlexButton::PreSubclassWindow(unsigned style)
{
    // Only the low byte of the style chooses the kind. Automatic and plain variants are treated
    // alike: the button changes its own check in both.
    switch (style & 0xFFu) {
    case kBsCheckBox:
    case kBsAutoCheckBox:
        m_nKind = kKindCheck;
        break;
    case kBsRadioButton:
    case kBsAutoRadioButton:
        m_nKind = kKindRadio;
        break;
    default:
        m_nKind = kKindPush;
        break;
    }
}

void CFlexButton::SetWindowText(const QString& text)
{
    m_strText = text;
    update();
}

void CFlexButton::SetGroupStart(QWidget* control, bool start)
{
    control->setProperty(kGroupProperty, start);
}

// [SECTION] picture slots

CFlexImage* CFlexButton::GetImage(int state)
{
    Q_ASSERT_X(state >= 0 && state < kStateCount, "CFlexButton::GetImage", "state is 0..5");
    // This is no plain getter: a slot already in use is freed first, so the caller receives one to
    // fill. The button keeps ownership of the returned image.
    if (m_images[state]) {
        FreeImage(state, false);
        return m_images[state].get();
    }
    m_images[state] = std::make_unique<CFlexImage>();
    return m_images[state].get();
}

bool CFlexButton::FreeImage(int state, bool destroy)
{
    if (state < 0 || state >= kStateCount || !m_images[state])
        return false;
    m_images[state]->DeleteObject();
    // Destroying makes the slot null, which is what lets painting fall back to slot 0. Otherwise
    // the object stays for refilling, with its size back at zero.
    if (destroy) {
        m_images[state].reset();
    } else {
        m_images[state]->m_icon = QImage();
        m_images[state]->m_nWidth = 0;
        m_images[state]->m_nHeight = 0;
    }
    return true;
}

void CFlexButton::FreeImages()
{
    for (int state = 0; state < kStateCount; ++state)
        FreeImage(state, true);
}

bool CFlexButton::LoadBitmap(unsigned id, uint32_t crKey, int state)
{
    if (state < 0 || state >= kStateCount)
        return false;
    CFlexImage* image = GetImage(state);
    image->m_bitmap = mgLoadBitmapResource(id);
    image->m_crKey = crKey;
    // GetImage has already freed the old picture, so a failed load does not bring it back. The
    // slot is emptied and the state shows slot 0's picture instead.
    if (!image->HasBitmap()) {
        FreeImage(state, true);
        return false;
    }
    image->m_nWidth = image->m_bitmap.width();
    image->m_nHeight = image->m_bitmap.height();
    update();
    return true;
}

bool CFlexButton::LoadStateIcon(unsigned id, int state)
{
    if (state < 0 || state >= kStateCount)
        return false;
    CFlexImage* image = GetImage(state);
    image->m_icon = mgLoadIconResource(id);
    if (!image->HasIcon()) {
        FreeImage(state, true);
        return false;
    }
    image->m_nWidth = image->m_icon.width();
    image->m_nHeight = image->m_icon.height();
    update();
    return true;
}

bool CFlexButton::LoadIcon(unsigned id)
{
    // Emptying all slots makes the single icon in slot 0 serve every state. The disabled state
    // then differs by its embossed look, which m_bGrayDisabled turns on. If the load fails, the
    // button is left without pictures.
    FreeImages();
    if (!LoadStateIcon(id, 0))
        return false;
    m_bGrayDisabled = 1;
    return true;
}

CFlexImage* CFlexButton::GetCurrentImage() const
{
    // Falls back to slot 0 only when the state's own slot is null. A slot that holds just an icon
    // gives null here, unlike in ContentImage.
    CFlexImage* image = m_images[GetDrawState()].get();
    if (!image)
        image = m_images[0].get();
    return (image && image->HasBitmap()) ? image : nullptr;
}

// [SECTION] draw state and painting

int CFlexButton::GetDrawState() const
{
    // The order decides: disabled hides everything else, and without the capture a press does not
    // show. A checked button under the pointer reports hover or pressed, not checked, so
    // DrawContent and DrawBorder look at m_nCheck themselves.
    if (!isEnabled())
        return kStateDisabled;
    if (!HasCapture())
        return m_nCheck != 0 ? kStateChecked : kStateNormal;
    if (!m_bInside)
        return kStateDraggedOut;
    return m_bPressed ? kStatePressed : kStateHover;
}

void CFlexButton::paintEvent(QPaintEvent*)
{
    QPainter paint(this);
    const QRect client = rect();
    CFlexMemDC memDC(&paint, client);
    DrawItem(&memDC, GetDrawState(), client);
}

void CFlexButton::DrawItem(QPainter* pDC, int state, const QRect& rect)
{
    // The focus rectangle inverts the pixels beneath it, so background and content have to be
    // drawn before it.
    DrawBackground(pDC, state, rect);
    DrawContent(pDC, state, rect);
    if (m_bFocusable == 1 && hasFocus())
        DrawFocus(pDC, state, rect);
    if (m_nBorder != 3)
        DrawBorder(pDC, state, rect);
}

void CFlexButton::DrawBackground(QPainter* pDC, int state, const QRect& rect)
{
    const QColor face = mgSysColor(SysColor::ButtonFace);
    if (state != kStateChecked || m_bCheckedFill != 1) {
        pDC->fillRect(rect, face);
        return;
    }
    QColor checked = mgSysColor(SysColor::ButtonHighlight);
    // The top byte of rgb() is alpha, so only the lower 24 bits are compared with white.
    if ((checked.rgb() & 0xFFFFFFu) == 0xFFFFFFu) {
        // Halfway from the face colour to white.
        auto half = [](int channel) { return 255 - (255 - channel) / 2; };
        // A face channel of 192 gives 255 - 63 / 2 = 224, with the division rounded down.
        checked = QColor(half(face.red()), half(face.green()), half(face.blue()));
    }
    pDC->fillRect(rect, checked);
}

const CFlexImage* CFlexButton::ContentImage(int state) const
{
    // A slot that exists but holds no picture gives null; only a missing slot falls back to slot
    // 0.
    const CFlexImage* image = m_images[state].get();
    if (!image)
        image = m_images[0].get();
    return (image && (image->HasBitmap() || image->HasIcon())) ? image : nullptr;
}

void CFlexButton::DrawContent(QPainter* pDC, int state, const QRect& rect)
{
    const QString caption = m_strText;
    const CFlexImage* image = ContentImage(state);
    const bool hasCaption = !caption.isEmpty();
    if (!hasCaption && !image)
        return;

    const QFontMetrics metrics(font());
    const QSize cap = hasCaption ? QSize(metrics.horizontalAdvance(caption), metrics.height())
                                 : QSize(0, 0);
    const QSize pic = image ? QSize(image->m_nWidth, image->m_nHeight) : QSize(0, 0);

    QPoint picture, text;
    // Positions are worked out from the rectangle's own corner here; its offset is added once,
    // after the shift for a pressed button.
    if (hasCaption && image) {
        const ContentPlace place = PlaceContent(m_nLayout, rect.size(), pic, cap);
        picture = place.picture;
        text = place.text;
    } else if (hasCaption) {
        text = Centred(rect.size(), cap);
    } else {
        picture = Centred(rect.size(), pic);
    }
    // A pressed or checked button shows its content one pixel down and right.
    if (state == kStatePressed || (m_nKind != kKindPush && m_nCheck == 1)) {
        // The check is tested apart from the state, so a checked button keeps the shift while it
        // is hovered or disabled.
        picture += QPoint(1, 1);
        text += QPoint(1, 1);
    }
    picture += rect.topLeft();
    text += rect.topLeft();

    if (image)
        DrawPicture(pDC, *image, picture, state == kStateDisabled && m_bGrayDisabled == 1);
    if (hasCaption) {
        pDC->save();
        pDC->setFont(font());
        mgDrawPrefixText(pDC, text.x(), text.y(), caption, state == kStateDisabled);
        pDC->restore();
    }
}

void CFlexButton::DrawFocus(QPainter* pDC, int, const QRect& rect)
{
    // A dotted rectangle that inverts what lies under it, every other pixel.
    const QRect focus = rect.adjusted(3, 3, -3, -3);
    // Three pixels go on each side, so a button up to 6 pixels wide or high gets no focus
    // rectangle.
    if (focus.width() <= 0 || focus.height() <= 0)
        return;
    pDC->save();
    pDC->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // White under exclusive-or flips every colour bit, so the dots stand out on light and dark
    // alike.
    const QColor ink(255, 255, 255);
    // One counter runs through all four sides, so the dots keep alternating round the corners.
    // Each side stops short of its last corner, where the next one begins: a 10 by 6 rectangle
    // takes 9 + 5 + 9 + 5 = 28 steps and visits no pixel twice.
    int n = 0;
    auto dot = [&](int x, int y) {
        if ((n++ & 1) == 0)
            pDC->fillRect(QRect(x, y, 1, 1), ink);
    };
    for (int x = focus.left(); x < focus.right(); ++x)
        dot(x, focus.top());
    for (int y = focus.top(); y < focus.bottom(); ++y)
        dot(focus.right(), y);
    for (int x = focus.right(); x > focus.left(); --x)
        dot(x, focus.bottom());
    for (int y = focus.bottom(); y > focus.top(); --y)
        dot(focus.left(), y);
    pDC->restore();
}

void CFlexButton::DrawBorder(QPainter* pDC, int state, const QRect& rect)
{
    const QColor highlight = mgSysColor(SysColor::ButtonHighlight);
    const QColor shadow = mgSysColor(SysColor::ButtonShadow);
    const QColor face = mgSysColor(SysColor::ButtonFace);
    const QColor black(0, 0, 0);
    const bool checked = m_nKind != kKindPush && m_nCheck == 1;
    const QRect inner = rect.adjusted(1, 1, -1, -1);

    // Border 2 is a double edge that is raised at rest and sunken when pressed or checked;
    // hovering does not change it.
    if (m_nBorder == 2) {
        if (checked || state == kStatePressed) {
            mgDraw3dRect(pDC, rect, black, highlight);
            mgDraw3dRect(pDC, inner, shadow, face);
        } else {
            mgDraw3dRect(pDC, rect, highlight, black);
            mgDraw3dRect(pDC, inner, face, shadow);
        }
        return;
    }
    if (m_nBorder != 0 && m_nBorder != 1)
        return;
    // Border 1 is raised at rest, while border 0 stays flat until the pointer hovers or drags out.
    // Both are sunken when pressed or checked.
    bool raised = false, sunken = false;
    if (checked) {
        sunken = true;
    } else {
        switch (state) {
        case kStateNormal:
        case kStateDisabled:
            raised = m_nBorder == 1;
            break;
        case kStateHover:
        case kStateDraggedOut:
            raised = true;
            break;
        case kStatePressed:
            sunken = true;
            break;
        default: // state 4 of a push button: no border
            break;
        }
    }
    if (raised)
        mgDraw3dRect(pDC, rect, highlight, shadow);
    else if (sunken)
        mgDraw3dRect(pDC, rect, shadow, highlight);
}

// [SECTION] mouse, capture and focus

void CFlexButton::SetCapture()
{
    if (s_pCapture == this)
        return;
    // The previous holder has to let go while s_pCapture still names it, because ReleaseCapture
    // returns at once for any other button. This way its press is cleared and it is redrawn.
    if (CFlexButton* previous = s_pCapture)
        previous->ReleaseCapture();
    s_pCapture = this;
}

void CFlexButton::ReleaseCapture()
{
    if (s_pCapture != this)
        return;
    // Cleared before the notification, so that code run from OnCaptureChanged already finds the
    // capture gone.
    s_pCapture = nullptr;
    OnCaptureChanged();
}

void CFlexButton::OnCaptureChanged()
{
    // m_bInside may keep its old value: GetDrawState does not read it without the capture, and
    // TryBeginHover sets it again.
    m_bPressed = 0;
    OnMouseLeave();
    update();
}

void CFlexButton::TryBeginHover(QPoint pos)
{
    // Hover only while the program's window is the active one, and never on a disabled
    // button: the pointer message that begins it does not reach a disabled control.
    if (HasCapture() || !isEnabled() || !HitTest(pos) || QApplication::activeWindow() != window())
        return;
    // Taking the capture ends the hover of the button that had it, so that button's OnMouseLeave
    // runs before this one's OnMouseEnter.
    SetCapture();
    m_bInside = 1;
    update();
    OnMouseEnter();
}

void CFlexButton::enterEvent(QEnterEvent* event)
{
    TryBeginHover(event->position().toPoint());
    QWidget::enterEvent(event);
}

void CFlexButton::leaveEvent(QEvent* event)
{
    // A press under way keeps the capture when the pointer leaves, so the user can drag back in
    // and still release on the button.
    if (HasCapture() && !m_bPressed)
        ReleaseCapture();
    QWidget::leaveEvent(event);
}

void CFlexButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    TryBeginHover(pos);
    if (!HasCapture())
        return;
    const int inside = HitTest(pos) ? 1 : 0;
    // While pressed, crossing the edge only switches between the pressed and dragged-out looks.
    // Without a press, leaving the button ends the hover.
    if (m_bPressed) {
        if (inside != m_bInside) {
            m_bInside = inside;
            update();
        }
    } else if (!inside) {
        m_bInside = inside;
        ReleaseCapture();
        return;
    }
    m_bInside = inside;
}

void CFlexButton::OnButtonDown()
{
    if (m_bPressed)
        return;
    m_bPressed = 1;
    // A button that may not keep the focus leaves it where it is (the picture window).
    if (m_bFocusable && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    update();
}

void CFlexButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press can arrive before any move has begun the hover; when the button already has the
    // capture, this does nothing.
    TryBeginHover(event->position().toPoint());
    OnButtonDown();
}

void CFlexButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Qt sends a double click in place of the second press, so without this every other click of a
    // fast series would be lost.
    OnButtonDown();
}

void CFlexButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only after a press on this button.
    if (event->button() != Qt::LeftButton || !m_bPressed)
        return;
    // Released outside, the press is dropped below with no change of check and no command.
    if (HitTest(event->position().toPoint())) {
        m_bPressed = 0;
        if (m_nKind == kKindCheck) {
            m_nCheck = m_nCheck ? 0 : 1;
        } else if (m_nKind == kKindRadio) {
            // Clicking a checked radio button leaves it checked, and the command is still posted.
            m_nCheck = 1;
            UncheckGroup();
        }
        update();
        // The check and its group are settled before the command is posted, so the parent's
        // handler finds the new values.
        if (QWidget* parent = parentWidget())
            platform::postCommand(parent, m_nCtrlId);
        if (hasFocus())
            return; // keeps the capture and stays hovered
    }
    if (HasCapture()) {
        ReleaseCapture();
    } else {
        // Pressed without hover (the window was not active): nothing else clears the press.
        m_bPressed = 0;
        update();
    }
}

void CFlexButton::focusInEvent(QFocusEvent* event)
{
    // The focus policy stops only clicks and the Tab key; setFocus can still bring the focus here,
    // and it is then given up at once.
    if (!m_bFocusable)
        clearFocus();
    else
        QWidget::focusInEvent(event);
    update();
}

void CFlexButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void CFlexButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Disabling a window takes the mouse away from it.
        if (!isEnabled() && HasCapture())
            ReleaseCapture();
        update();
    }
}

bool CFlexButton::event(QEvent* event)
{
    // The program's window losing the foreground takes the mouse away from its buttons.
    if (event->type() == QEvent::WindowDeactivate && HasCapture())
        ReleaseCapture();
    return QWidget::event(event);
}

void CFlexButton::hideEvent(QHideEvent* event)
{
    // Without this, a button hidden under the pointer would still count as hovered when it is
    // shown again.
    if (HasCapture())
        ReleaseCapture();
    QWidget::hideEvent(event);
}

bool CFlexButton::HitTest(QPoint point) const
{
    return rect().contains(point);
}

// [SECTION] groups

void CFlexButton::UncheckGroup()
{
    QWidget* dialog = parentWidget();
    if (!dialog)
        return;
    QList<QWidget*> controls;
    // Groups follow the order of the parent's children, normally the order of creation. Child
    // windows such as dialogs are left out.
    for (QObject* child : dialog->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            controls.append(widget);
    }
    const qsizetype self = controls.indexOf(this);
    if (self < 0)
        return;
    // The group runs from the nearest group start at or before this control up to the next.
    qsizetype first = self;
    // With group starts at 2 and 5 and this button at 3, first becomes 2 and end 5. Without any
    // marks the group is all the controls.
    while (first > 0 && !controls[first]->property(kGroupProperty).toBool())
        --first;
    qsizetype end = self + 1;
    while (end < controls.size() && !controls[end]->property(kGroupProperty).toBool())
        ++end;
    // Walk forward from this control, wrapping at the group's end, until back at it.
    for (qsizetype i = self + 1;; ++i) {
        // In that example the walk visits 4, wraps from 5 to 2 and stops at 3. A button alone in
        // its group wraps straight to itself and stops.
        if (i == end)
            i = first;
        if (i == self)
            break;
        auto* other = qobject_cast<CFlexButton*>(controls[i]);
        // Push buttons and other widgets in the group are passed over. A button unchecked here is
        // redrawn but posts no command of its own.
        if (other && other->m_nKind != kKindPush && other->m_nCheck == 1) {
            other->m_nCheck = 0;
            other->update();
        }
    }
}
