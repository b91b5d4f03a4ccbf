// The picture button: draw states, clicks, check and radio kinds, picture slots, and the
// painting tables (layout, pushed-in shift, borders, disabled looks) on small fixtures.
#include "ui/button/cflex_button.h"
#include "ui/button/flex_paint.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace uitest;

namespace {

// The painting tests find a picture by searching the rendered image for its exact fill colour, so
// these must differ from each other and from the system colours drawn around them.
const QColor kRed(200, 0, 0);
const QColor kGreen(0, 160, 0);
const QColor kBlue(0, 0, 200);
const QColor kGrey(90, 90, 90);

// Fixture ids of the state pictures.
constexpr unsigned kPicNormal = 9001;
// Goes into both slot 1 and slot 2, so hovered and pressed buttons show the same picture and its
// position alone tells them apart.
constexpr unsigned kPicHover = 9002;
constexpr unsigned kPicDisabled = 9005;
constexpr unsigned kIconSend = 9100;

// Counts the begin and end of hover through the two virtual hooks, so tests can tell a repeated
// notification from a single one, which GetDrawState cannot show.
class CountingButton : public CFlexButton {
public:
    using CFlexButton::CFlexButton;
    int enters = 0;
    int leaves = 0;

protected:
    void OnMouseEnter() override { ++enters; }
    void OnMouseLeave() override { ++leaves; }
};

class FlexButtonTest : public ::testing::Test {
protected:
    // The picture files are written first because LoadBitmap and LoadIcon read them later by id.
    // The window is shown active last, since hover does not begin in an inactive window.
    void SetUp() override
    {
        writeFixtureBitmap(kPicNormal, kRed);
        writeFixtureBitmap(kPicHover, kGreen);
        writeFixtureBitmap(kPicDisabled, kGrey);
        writeFixtureIcon(kIconSend, kBlue);
        dialog.resize(200, 100);
        // The dialog is the parent and owns the button, so no test has to delete it.
        button = new CountingButton(&dialog);
        // This id is what the dialog records for a click, hence the 1000 in the expected command
        // lists.
        button->SetDlgCtrlID(1000);
        // The size fixes the expected picture place: a 24 x 24 picture is centred at ((34 - 24) /
        // 2, (30 - 24) / 2) = (5, 3).
        button->setGeometry(10, 10, 34, 30);
        showActive(&dialog);
    }

    // The slot index is the draw state the picture serves. Slots 3 and 4 stay empty on purpose, so
    // dragged-out and checked buttons fall back to slot 0. A failing ASSERT here leaves this
    // helper but not the calling test.
    void loadToolbarPictures(CFlexButton* b)
    {
        ASSERT_TRUE(b->LoadBitmap(kPicNormal, CFlexButton::kMagentaKey, 0));
        ASSERT_TRUE(b->LoadBitmap(kPicHover, CFlexButton::kMagentaKey, 2));
        ASSERT_TRUE(b->LoadBitmap(kPicHover, CFlexButton::kMagentaKey, 1));
        ASSERT_TRUE(b->LoadBitmap(kPicDisabled, CFlexButton::kMagentaKey, 5));
    }

    // Pointer comes onto the button (hover begins).
    void hover(CFlexButton* b) { sendEnter(b, {5, 5}); sendMove(b, {5, 5}); }

    const QPoint inside{5, 5};
    // Button coordinates: x = 60 lies beyond the widths of 30 and 34 used in the click tests, so a
    // release here is outside.
    const QPoint outside{60, 5};
    CommandRecorder dialog;
    CountingButton* button = nullptr;
};

// ---- draw states ---------------------------------------------------------------------

struct StateCase {
    const char* name;
    bool enabled;
    int check;
    // The three pointer flags build on one another: press needs hover, and dragOut needs press,
    // because the events are sent in that order.
    bool hover;
    bool press;
    bool dragOut;
    int expected;
};

// The table fixes which condition wins when several hold: disabled beats checked, and hover beats
// checked, so the checked state appears only while the pointer is away.
TEST_F(FlexButtonTest, DrawStatesAreTestedInOrder)
{
    using enum CFlexButton::DrawState;
    const StateCase cases[] = {
        {"normal", true, 0, false, false, false, kStateNormal},
        {"checked, not hovered", true, 1, false, false, false, kStateChecked},
        {"hovered", true, 0, true, false, false, kStateHover},
        {"hovered while checked", true, 1, true, false, false, kStateHover},
        {"pressed", true, 0, true, true, false, kStatePressed},
        {"pressed and dragged out", true, 0, true, true, true, kStateDraggedOut},
        {"disabled", false, 0, false, false, false, kStateDisabled},
        {"disabled and checked", false, 1, false, false, false, kStateDisabled},
    };
    for (const StateCase& c : cases) {
        // A new button per case keeps hover, capture and check from leaking into the next one.
        CFlexButton b(&dialog);
        b.setGeometry(60, 10, 34, 30);
        b.show();
        b.setEnabled(c.enabled);
        b.m_nCheck = c.check;
        if (c.hover)
            hover(&b);
        if (c.press)
            sendPress(&b, inside);
        if (c.dragOut)
            sendMove(&b, outside, Qt::LeftButton);
        EXPECT_EQ(b.GetDrawState(), c.expected) << c.name;
        // Releasing outside ends the press without a click before the button is destroyed at the
        // end of the iteration.
        if (c.press)
            sendRelease(&b, outside);
    }
}

TEST_F(FlexButtonTest, HoverOnlyWhileTheWindowIsActive)
{
    // Having no parent, this is a window of its own, so activating it makes the dialog inactive.
    QWidget other;
    showActive(&other);
    hover(button);
    EXPECT_EQ(button->GetDrawState(), 0);
    EXPECT_EQ(button->enters, 0);

    showActive(&dialog);
    hover(button);
    EXPECT_EQ(button->GetDrawState(), 1);
    EXPECT_EQ(button->enters, 1);
    // Another window becoming active takes the hover away.
    showActive(&other);
    EXPECT_EQ(button->GetDrawState(), 0);
    EXPECT_EQ(button->leaves, 1);
}

// Both ways of ending hover must call OnMouseLeave once per hover. Disabling also gives up the
// capture, and enabling again does not restore the hover by itself.
TEST_F(FlexButtonTest, HoverEndsWhenThePointerLeavesOrTheButtonIsDisabled)
{
    hover(button);
    sendLeave(button);
    EXPECT_EQ(button->GetDrawState(), 0);
    EXPECT_EQ(button->leaves, 1);

    hover(button);
    EXPECT_EQ(button->enters, 2);
    button->setEnabled(false);
    EXPECT_EQ(button->leaves, 2);
    EXPECT_FALSE(button->HasCapture());
    button->setEnabled(true);
    EXPECT_EQ(button->GetDrawState(), 0); // no hover until the pointer moves again
}

TEST_F(FlexButtonTest, ADisabledButtonNeverBeginsHover)
{
    button->setEnabled(false);
    hover(button);
    EXPECT_FALSE(button->HasCapture());
    EXPECT_EQ(button->enters, 0);
    EXPECT_EQ(button->GetDrawState(), CFlexButton::kStateDisabled);
}

// No leave event is sent to the first button; it loses hover solely because the second one takes
// the mouse. The second starts at x = 10 + 34 = 44, directly beside it.
TEST_F(FlexButtonTest, OnlyOneButtonHoldsTheMouse)
{
    CountingButton second(&dialog);
    second.setGeometry(44, 10, 34, 30);
    second.show();
    hover(button);
    hover(&second);
    EXPECT_FALSE(button->HasCapture());
    EXPECT_EQ(button->leaves, 1);
    EXPECT_TRUE(second.HasCapture());
}

// ---- clicks --------------------------------------------------------------------------

TEST_F(FlexButtonTest, ReleaseInsideReportsOneClickAfterTheButtonsOwnHandling)
{
    hover(button);
    sendPress(button, inside);
    EXPECT_EQ(button->GetDrawState(), 2);
    sendRelease(button, inside);
    // Posted: nothing has arrived yet while the button handled the release.
    EXPECT_TRUE(dialog.commands.empty());
    EXPECT_EQ(dialog.flush(), std::vector<int>{1000});
    // Without the focus the button lets the mouse go; hover comes back with the next move.
    EXPECT_FALSE(button->HasCapture());
    // The leave is counted although the pointer is still over the button, because giving up the
    // capture ends the hover.
    EXPECT_EQ(button->leaves, 1);
    sendMove(button, inside);
    EXPECT_EQ(button->GetDrawState(), 1);
}

TEST_F(FlexButtonTest, DraggingOutAndReleasingOutsideIsNoClick)
{
    // As an auto check box the button would show a mistaken click twice: as a command and as a
    // changed m_nCheck.
    button->PreSubclassWindow(CFlexButton::kBsAutoCheckBox);
    hover(button);
    sendPress(button, inside);
    sendMove(button, outside, Qt::LeftButton);
    EXPECT_EQ(button->GetDrawState(), 3);
    sendRelease(button, outside);
    EXPECT_TRUE(dialog.flush().empty());
    EXPECT_EQ(button->m_nCheck, 0);
    EXPECT_EQ(button->m_bPressed, 0);
    EXPECT_FALSE(button->HasCapture());
    EXPECT_EQ(button->GetDrawState(), 0);
}

TEST_F(FlexButtonTest, DraggingBackInShowsThePressedLookAndStillClicks)
{
    hover(button);
    sendPress(button, inside);
    sendMove(button, outside, Qt::LeftButton);
    sendMove(button, inside, Qt::LeftButton);
    // State 3 turns back into 2 rather than 1, since the press is still held; the release position
    // alone decides whether it was a click.
    EXPECT_EQ(button->GetDrawState(), 2);
    sendRelease(button, inside);
    EXPECT_EQ(dialog.flush(), std::vector<int>{1000});
}

TEST_F(FlexButtonTest, AFocusableButtonKeepsTheMouseAfterAClick)
{
    // With this flag the press takes the keyboard focus, and a button with focus keeps the capture
    // on release. So it returns straight to hover, without the extra move that a non-focusable
    // button needs.
    button->m_bFocusable = 1;
    hover(button);
    sendPress(button, inside);
    EXPECT_TRUE(button->hasFocus());
    sendRelease(button, inside);
    EXPECT_TRUE(button->HasCapture());
    EXPECT_EQ(button->GetDrawState(), 1);
    EXPECT_EQ(dialog.flush(), std::vector<int>{1000});
}

TEST_F(FlexButtonTest, ANonFocusableButtonLeavesTheFocusWhereItIs)
{
    QWidget picture(&dialog);
    picture.setGeometry(100, 10, 40, 40);
    // Gives the focus a place to be, so the test would notice if the click moved it.
    picture.setFocusPolicy(Qt::StrongFocus);
    picture.show();
    picture.setFocus();
    hover(button);
    sendPress(button, inside);
    sendRelease(button, inside);
    EXPECT_TRUE(picture.hasFocus());
}

// Flags above the low bits must not hide the kind: 0x1003 still counts as a check box. Both the
// plain and the auto styles map to the same kind.
TEST_F(FlexButtonTest, KindFollowsTheButtonStyle)
{
    using enum CFlexButton::ButtonKind;
    const std::pair<unsigned, int> cases[] = {
        {CFlexButton::kBsPushButton, kKindPush},
        {CFlexButton::kBsCheckBox, kKindCheck},
        {CFlexButton::kBsAutoCheckBox, kKindCheck},
        {CFlexButton::kBsRadioButton, kKindRadio},
        {CFlexButton::kBsAutoRadioButton, kKindRadio},
        {0x1003, kKindCheck}, // push-like check box
        {1, kKindPush},       // default push button
    };
    for (const auto& [style, kind] : cases) {
        button->PreSubclassWindow(style);
        EXPECT_EQ(button->m_nKind, kind) << "style " << style;
    }
}

TEST_F(FlexButtonTest, CheckButtonToggles)
{
    button->PreSubclassWindow(CFlexButton::kBsAutoCheckBox);
    for (int expected : {1, 0, 1}) {
        // Hover has to begin again in each round, because a button without focus lets the mouse go
        // after a click.
        hover(button);
        sendPress(button, inside);
        sendRelease(button, inside);
        EXPECT_EQ(button->m_nCheck, expected);
    }
    EXPECT_EQ(dialog.flush().size(), 3u);
}

TEST_F(FlexButtonTest, RadioButtonStaysCheckedAndClearsItsGroupOnly)
{
    // Group A: a0 (start), button, a2; group B: b0 (start), b1. Order of creation is the
    // dialog order; the walk goes forward from the clicked button and wraps in its group.
    QWidget* controls = &dialog;
    // The fixture's button was created first and would stand before a0 in the dialog order, so it
    // is removed to leave just the two groups.
    delete button;
    CFlexButton a0(controls), a1(controls), a2(controls), b0(controls), b1(controls);
    CFlexButton* all[] = {&a0, &a1, &a2, &b0, &b1};
    int x = 0;
    for (CFlexButton* b : all) {
        b->PreSubclassWindow(CFlexButton::kBsAutoRadioButton);
        b->setGeometry(x, 50, 30, 30);
        b->show();
        // Starting checked makes any clearing visible, including a wrong one in group B.
        b->m_nCheck = 1;
        x += 32;
    }
    // The marks bound the walk: from a1 it reaches a2, stops at b0, wraps to a0 and ends back at
    // a1.
    CFlexButton::SetGroupStart(&a0, true);
    CFlexButton::SetGroupStart(&b0, true);
    a1.m_nCheck = 0;

    for (int round = 0; round < 2; ++round) { // the second click: already checked
        hover(&a1);
        sendPress(&a1, inside);
        sendRelease(&a1, inside);
        EXPECT_EQ(a1.m_nCheck, 1);
        EXPECT_EQ(a0.m_nCheck, 0);
        EXPECT_EQ(a2.m_nCheck, 0);
        EXPECT_EQ(b0.m_nCheck, 1);
        EXPECT_EQ(b1.m_nCheck, 1);
    }
    // The second click changes no check but still sends its command.
    EXPECT_EQ(dialog.flush().size(), 2u);
    button = nullptr;
}

// ---- picture slots -------------------------------------------------------------------

TEST_F(FlexButtonTest, PictureSlots)
{
    // Removes a file that an earlier run may have left, so that loading it must fail. A failed
    // load leaves the slot null, and freeing a null slot returns false.
    removeFixtureBitmap(9999);
    EXPECT_FALSE(button->LoadBitmap(9999, CFlexButton::kMagentaKey, 3));
    EXPECT_EQ(button->m_images[3], nullptr);
    EXPECT_FALSE(button->FreeImage(3, false));

    ASSERT_TRUE(button->LoadBitmap(kPicNormal, CFlexButton::kMagentaKey, 0));
    EXPECT_EQ(button->m_images[0]->m_nWidth, 24);
    EXPECT_EQ(button->m_images[0]->m_crKey, CFlexButton::kMagentaKey);
    // The current state (0, hovered 1) falls back to slot 0 while slot 1 is empty.
    EXPECT_EQ(button->GetCurrentImage(), button->m_images[0].get());
    ASSERT_TRUE(button->LoadBitmap(kPicHover, CFlexButton::kMagentaKey, 1));
    hover(button);
    EXPECT_EQ(button->GetCurrentImage(), button->m_images[1].get());

    // GetImage hands back the existing slot, cleared.
    CFlexImage* slot = button->GetImage(1);
    EXPECT_EQ(slot, button->m_images[1].get());
    EXPECT_FALSE(slot->HasBitmap());
    EXPECT_EQ(slot->m_nWidth, 0);
    // The fallback to slot 0 depends on the slot pointer being null. A slot that exists but was
    // cleared is still chosen, and so yields no picture.
    EXPECT_EQ(button->GetCurrentImage(), nullptr); // chosen slot holds no bitmap

    // LoadIcon frees everything, loads slot 0 and greys the disabled look.
    button->m_bGrayDisabled = 0;
    ASSERT_TRUE(button->LoadIcon(kIconSend));
    EXPECT_EQ(button->m_bGrayDisabled, 1);
    EXPECT_EQ(button->m_images[1], nullptr);
    ASSERT_NE(button->m_images[0], nullptr);
    EXPECT_TRUE(button->m_images[0]->HasIcon());
    EXPECT_EQ(button->m_images[0]->m_nWidth, 16);
    EXPECT_EQ(button->GetCurrentImage(), nullptr); // an icon is no bitmap
    button->FreeImages();
    for (const auto& image : button->m_images)
        EXPECT_EQ(image, nullptr);
}

// ---- painting ------------------------------------------------------------------------

// Top-left of the fixture picture (its solid inside starts 2 pixels in).
QPoint pictureAt(const QImage& image, QColor fill)
{
    // The fill begins 2 pixels inside the picture, so (7, 5) for the fill means (5, 3) for the
    // picture. When the colour is absent, the far-off point cannot match an expected place by
    // chance.
    const QRect box = boundsOf(image, fill);
    return box.isNull() ? QPoint(-1000, -1000) : box.topLeft() - QPoint(2, 2);
}

// Hover changes the picture but not its place, a press moves it one pixel right and down to (6,
// 4), and dragging out undoes the shift.
TEST_F(FlexButtonTest, PicturePerStateKeyedAndCentred)
{
    loadToolbarPictures(button);
    const QColor face = mgSysColor(SysColor::ButtonFace);

    QImage image = renderWidget(button);
    EXPECT_EQ(pictureAt(image, kRed), QPoint(5, 3)) << saveActual(image, "flex_state0");
    // Magenta is transparent: the face shows through the picture's frame.
    EXPECT_EQ(image.pixel(6, 4), face.rgb()) << saveActual(image, "flex_key");

    hover(button);
    image = renderWidget(button);
    EXPECT_EQ(pictureAt(image, kGreen), QPoint(5, 3)) << saveActual(image, "flex_state1");
    sendPress(button, inside);
    image = renderWidget(button);
    EXPECT_EQ(pictureAt(image, kGreen), QPoint(6, 4)) << saveActual(image, "flex_state2");
    sendMove(button, outside, Qt::LeftButton);
    image = renderWidget(button); // state 3 has no picture of its own: slot 0, not shifted
    EXPECT_EQ(pictureAt(image, kRed), QPoint(5, 3)) << saveActual(image, "flex_state3");
    sendRelease(button, outside);
}

TEST_F(FlexButtonTest, DisabledLookDependsOnGrayDisabled)
{
    loadToolbarPictures(button);
    button->setEnabled(false);
    // With 0 the picture of slot 5 is drawn as it is; with 1 that slot is passed over and an
    // embossed look is made from slot 0.
    button->m_bGrayDisabled = 0;
    QImage image = renderWidget(button);
    EXPECT_EQ(pictureAt(image, kGrey), QPoint(5, 3)) << saveActual(image, "flex_disabled");

    button->m_bGrayDisabled = 1;
    image = renderWidget(button);
    // Embossed slot 0: no colour of either picture, the ink in shadow with highlight
    // one pixel down-right (the bitmap is not keyed, so its magenta frame is ink too).
    EXPECT_TRUE(boundsOf(image, kRed).isNull()) << saveActual(image, "flex_embossed");
    EXPECT_TRUE(boundsOf(image, kGrey).isNull()) << saveActual(image, "flex_embossed");
    EXPECT_EQ(boundsOf(image, mgSysColor(SysColor::ButtonShadow)), QRect(5, 3, 24, 24))
        << saveActual(image, "flex_embossed");
    // The highlight copy lies one pixel down-right, covering (6, 4) to (29, 27). The shadow copy
    // ends at (28, 26), so (29, 27) is a corner it leaves visible.
    EXPECT_EQ(image.pixel(5 + 24, 3 + 24), mgSysColor(SysColor::ButtonHighlight).rgb())
        << saveActual(image, "flex_embossed");
}

TEST_F(FlexButtonTest, CaptionAndPictureLayoutTable)
{
    ASSERT_TRUE(button->LoadBitmap(kPicNormal, CFlexButton::kMagentaKey, 0));
    button->SetWindowText(QStringLiteral("Go"));
    // Measured with the button's own font, so the expected places follow whatever font is
    // installed.
    const QFontMetrics metrics(button->font());
    const int tw = metrics.horizontalAdvance(QStringLiteral("Go"));
    const int th = metrics.height();
    struct LayoutCase {
        // Bit 0x1000 stacks picture and caption vertically with a gap of 3; without it they stand
        // side by side with a gap of 5. The lowest bit puts the picture first, above or to the
        // left.
        int layout;
        int w, h;
        QPoint (*expected)(int W, int H, int tw, int th);
    };
    const LayoutCase cases[] = {
        {0x1001, 60, 60, [](int W, int H, int, int th) {
             // For example, with th = 12 the picture is at x = (60 - 24) / 2 = 18 and y = (60 - 24
             // - 12 - 3) / 2 = 10.
             return QPoint((W - 24) / 2, (H - 24 - th - 3) / 2); }},
        {0x1000, 60, 60, [](int W, int H, int, int th) {
             // The same block with the caption on top: with th = 12 the picture moves down from 10
             // to 10 + 12 + 3 = 25.
             return QPoint((W - 24) / 2, (H - 24 - th - 3) / 2 + th + 3); }},
        {1, 90, 40, [](int W, int H, int tw, int) {
             // With tw = 14 the block starts at x = (90 - 24 - 14 - 5) / 2 = 23, and y = (40 - 24)
             // / 2 = 8.
             return QPoint((W - 24 - tw - 5) / 2, (H - 24) / 2); }},
        {0, 90, 40, [](int W, int H, int tw, int) {
             // The caption comes first here, so with tw = 14 the picture starts at 23 + 14 + 5 =
             // 42.
             return QPoint((W - 24 - tw - 5) / 2 + tw + 5, (H - 24) / 2); }},
        // Too small for both: negative gaps, the content is clipped, not scaled.
        {1, 20, 16, [](int W, int H, int tw, int) {
             return QPoint((W - 24 - tw - 5) / 2, (H - 24) / 2); }},
    };
    for (const LayoutCase& c : cases) {
        button->m_nLayout = c.layout;
        button->resize(c.w, c.h);
        const QImage image = renderWidget(button);
        const QPoint want = c.expected(c.w, c.h, tw, th);
        // The fill is the 20 x 20 inside of the picture, cut to the button. In the 16-pixel-high
        // case the picture starts at y = (16 - 24) / 2 = -4, so the fill runs from -2 to 17 and
        // rows 0 to 15 remain.
        const QRect visible = QRect(want + QPoint(2, 2), QSize(20, 20)) & image.rect();
        EXPECT_EQ(boundsOf(image, kRed), visible)
            << "layout " << c.layout << " " << saveActual(image, "flex_layout");
    }
    // Caption only: no picture anywhere.
    button->FreeImages();
    button->resize(60, 30);
    EXPECT_TRUE(boundsOf(renderWidget(button), kRed).isNull());
}

// Border pixels of a 34 x 30 button: outer top-left, outer bottom-right, inner top-left.
struct BorderCase {
    const char* name;
    // 0 is flat until the button is hovered, pressed or checked, 1 is a single line, 2 is a double
    // line, and 3 draws no border even when pressed.
    int border;
    int kind;
    int check;
    int state; // a CFlexButton::DrawState
    // Colour names that named() turns into pixels, so the table does not depend on the actual
    // system colours.
    const char* outerTL;
    const char* outerBR;
    const char* innerTL; // only checked for border 2
};

QRgb named(const char* name)
{
    const std::string n = name;
    if (n == "face")
        return mgSysColor(SysColor::ButtonFace).rgb();
    if (n == "hi")
        return mgSysColor(SysColor::ButtonHighlight).rgb();
    if (n == "shadow")
        return mgSysColor(SysColor::ButtonShadow).rgb();
    if (n == "black")
        return qRgb(0, 0, 0);
    if (n == "fill") { // the lighter state-4 background
        const QColor face = mgSysColor(SysColor::ButtonFace);
        const QColor hi = mgSysColor(SysColor::ButtonHighlight);
        if ((hi.rgb() & 0xFFFFFF) != 0xFFFFFF)
            return hi.rgb();
        // Moves a channel halfway to white, for instance 192 gives 255 - 63 / 2 = 224. It applies
        // when the highlight is pure white; any other highlight colour is used directly.
        auto half = [](int c) { return 255 - (255 - c) / 2; };
        return qRgb(half(face.red()), half(face.green()), half(face.blue()));
    }
    // An unknown name gives 0, whose alpha is zero, so it matches no opaque pixel, not even black,
    // which is 0xff000000.
    return 0;
}

TEST_F(FlexButtonTest, BorderTable)
{
    using enum CFlexButton::ButtonKind;
    using enum CFlexButton::DrawState;
    // Raised borders are light at the top left and dark at the bottom right, sunken ones the
    // reverse. A checked check button stays sunken even while hovered. A push button with its
    // check set gets the lighter fill up to its corners instead of a border.
    const BorderCase cases[] = {
        {"double, normal", 2, kKindPush, 0, kStateNormal, "hi", "black", "face"},
        {"double, pressed", 2, kKindPush, 0, kStatePressed, "black", "hi", "shadow"},
        {"double, checked", 2, kKindCheck, 1, kStateChecked, "black", "hi", "shadow"},
        {"flat, normal", 0, kKindPush, 0, kStateNormal, "face", "face", nullptr},
        {"single, normal", 1, kKindPush, 0, kStateNormal, "hi", "shadow", nullptr},
        {"flat, disabled", 0, kKindPush, 0, kStateDisabled, "face", "face", nullptr},
        {"single, disabled", 1, kKindPush, 0, kStateDisabled, "hi", "shadow", nullptr},
        {"flat, hover", 0, kKindPush, 0, kStateHover, "hi", "shadow", nullptr},
        {"flat, dragged out", 0, kKindPush, 0, kStateDraggedOut, "hi", "shadow", nullptr},
        {"flat, pressed", 0, kKindPush, 0, kStatePressed, "shadow", "hi", nullptr},
        {"flat, checked", 0, kKindCheck, 1, kStateChecked, "shadow", "hi", nullptr},
        {"flat, checked and hovered", 0, kKindCheck, 1, kStateHover, "shadow", "hi", nullptr},
        {"single, push button with check set", 1, kKindPush, 1, kStateChecked, "fill", "fill",
         nullptr},
        {"none, pressed", 3, kKindPush, 0, kStatePressed, "face", "face", nullptr},
    };
    for (const BorderCase& c : cases) {
        CFlexButton b(&dialog);
        b.setGeometry(60, 10, 34, 30);
        b.show();
        b.m_nBorder = c.border;
        b.m_nKind = c.kind;
        b.m_nCheck = c.check;
        if (c.state == kStateDisabled)
            b.setEnabled(false);
        // The steps add up: pressed needs hover first, and dragged out needs both. Normal and
        // checked need no events, as they follow from the fields set above.
        if (c.state == kStateHover || c.state == kStatePressed || c.state == kStateDraggedOut)
            hover(&b);
        if (c.state == kStatePressed || c.state == kStateDraggedOut)
            sendPress(&b, inside);
        if (c.state == kStateDraggedOut)
            sendMove(&b, outside, Qt::LeftButton);
        const QImage image = renderWidget(&b);
        const std::string file = std::string("flex_border_") + c.name;
        EXPECT_EQ(image.pixel(0, 0), named(c.outerTL)) << c.name << " " << saveActual(image, file);
        // The last pixel of a 34 x 30 button, (34 - 1, 30 - 1).
        EXPECT_EQ(image.pixel(33, 29), named(c.outerBR)) << c.name << " " << saveActual(image, file);
        if (c.innerTL) {
            EXPECT_EQ(image.pixel(1, 1), named(c.innerTL))
                << c.name << " " << saveActual(image, file);
        }
        if (c.state == kStatePressed || c.state == kStateDraggedOut)
            sendRelease(&b, outside);
    }
}

TEST_F(FlexButtonTest, CheckedButtonsArePushedInAndOnlyState4IsLighter)
{
    loadToolbarPictures(button);
    button->PreSubclassWindow(CFlexButton::kBsAutoCheckBox);
    button->m_nCheck = 1;
    QImage image = renderWidget(button);
    EXPECT_EQ(pictureAt(image, kRed), QPoint(6, 4)) << saveActual(image, "flex_checked");
    // (3, 3) lies inside the border but outside the picture, which is shifted to (6, 4), so it
    // shows the bare background.
    EXPECT_EQ(image.pixel(3, 3), named("fill")) << saveActual(image, "flex_checked");

    hover(button); // hovered: hover picture, still sunken and shifted, face background
    image = renderWidget(button);
    EXPECT_EQ(pictureAt(image, kGreen), QPoint(6, 4)) << saveActual(image, "flex_checked_hover");
    EXPECT_EQ(image.pixel(3, 3), named("face")) << saveActual(image, "flex_checked_hover");
    EXPECT_EQ(image.pixel(0, 0), named("shadow")) << saveActual(image, "flex_checked_hover");

    button->m_bCheckedFill = 0;
    // Back to state 4: the hovered state already has the face background, so without leaving, the
    // check below would prove nothing about m_bCheckedFill.
    sendLeave(button);
    image = renderWidget(button);
    EXPECT_EQ(image.pixel(3, 3), named("face")) << saveActual(image, "flex_nofill");
}

TEST_F(FlexButtonTest, IconButtonOfTheRecordsDialog)
{
    // The send button: a 16 x 16 icon beside its caption, single raised border.
    ASSERT_TRUE(button->LoadIcon(kIconSend));
    button->m_nBorder = 1;
    button->SetWindowText(QStringLiteral("Send"));
    button->resize(90, 24);
    const int tw = QFontMetrics(button->font()).horizontalAdvance(QStringLiteral("Send"));
    QImage image = renderWidget(button);
    // With tw = 30, for example, the icon is at x = (90 - 16 - 30 - 5) / 2 = 19 and y = (24 - 16)
    // / 2 = 4. Its solid part is 12 x 12, as the transparent frame takes 2 pixels on each side.
    const QPoint at((90 - 16 - tw - 5) / 2, (24 - 16) / 2);
    EXPECT_EQ(boundsOf(image, kBlue), QRect(at + QPoint(2, 2), QSize(12, 12)))
        << saveActual(image, "flex_icon");
    // The icon's transparent frame shows the face.
    EXPECT_EQ(image.pixel(at.x(), at.y()), named("face")) << saveActual(image, "flex_icon");
    EXPECT_EQ(image.pixel(0, 0), named("hi"));

    button->setEnabled(false); // embossed icon: the mask of the icon, not its frame
    image = renderWidget(button);
    EXPECT_TRUE(boundsOf(image, kBlue).isNull()) << saveActual(image, "flex_icon_disabled");
    // The first pixel of the icon's solid part is in shadow, while the one diagonally before it,
    // in the frame, keeps the face colour. An embossed bitmap differs: there the frame counts as
    // ink.
    EXPECT_EQ(image.pixel(at.x() + 2, at.y() + 2), named("shadow"))
        << saveActual(image, "flex_icon_disabled");
    EXPECT_EQ(image.pixel(at.x() + 1, at.y() + 1), named("face"))
        << saveActual(image, "flex_icon_disabled");
}

TEST_F(FlexButtonTest, FocusRectangleOnlyForAFocusedFocusableButton)
{
    button->resize(40, 30);
    // Without a border, a difference between the two renderings at these points comes from the
    // focus rectangle.
    button->m_nBorder = 3;
    const QImage plain = renderWidget(button);
    button->m_bFocusable = 1;
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    const QImage focused = renderWidget(button);
    // Dots every other pixel on the rectangle 3 pixels in.
    EXPECT_NE(focused.pixel(3, 3), plain.pixel(3, 3)) << saveActual(focused, "flex_focus");
    // The gap between two dots: a solid line would change this pixel too.
    EXPECT_EQ(focused.pixel(4, 3), plain.pixel(4, 3)) << saveActual(focused, "flex_focus");
    EXPECT_NE(focused.pixel(5, 3), plain.pixel(5, 3)) << saveActual(focused, "flex_focus");
    EXPECT_EQ(focused.pixel(2, 2), plain.pixel(2, 2)) << saveActual(focused, "flex_focus");
}

} // namespace
