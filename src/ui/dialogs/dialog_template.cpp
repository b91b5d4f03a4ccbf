#include "ui/dialogs/dialog_template.h"

#include "platform/qt/posted_events.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

constexpr int kLogicalDpi = 96;
constexpr int kPointsPerInch = 72;

void InstallFontSubstitute()
{
    // The templates' face is not on this system; fontconfig alone would pick a Latin face
    // and borrow the CJK glyphs, so name the Japanese Gothic face that stands in for it.
    static const bool installed = [] {
        QFont::insertSubstitutions(QString::fromUtf8(kDialogFontFamily),
                                   {QStringLiteral("Noto Sans CJK JP"),
                                    QStringLiteral("Noto Sans CJK TC"),
                                    QStringLiteral("Noto Sans")});
        return true;
    }();
    (void)installed;
}

} // namespace

QFont mgTemplateFont(int points, int weight)
{
    InstallFontSubstitute();
    QFont font(QString::fromUtf8(kDialogFontFamily));
    font.setPixelSize((points * kLogicalDpi + kPointsPerInch / 2) / kPointsPerInch);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

DialogBaseUnits mgDialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogBaseUnits units;
    units.cx = (letters / 26 + 1) / 2;
    // The templates were laid out for a face whose character cell is its em; the CJK face
    // here has a much taller line, which would stretch every dialog by half. Its em is the
    // cell the layout means.
    units.cy = QFontInfo(font).pixelSize();
    return units;
}

void mgSetControlId(QWidget* control, int id)
{
    control->setProperty("mgId", id);
    if (id != kIdStatic)
        control->setObjectName(QString::number(id));
}

CMgTemplateDialog::CMgTemplateDialog(QWidget* parent, const QString& title, int width, int height)
    : QDialog(parent)
{
    setWindowTitle(title);
    setFont(mgTemplateFont(9));
    m_units = mgDialogBaseUnits(font());
    // A modal frame with caption and system menu: no resizing, no help or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(DuRect(0, 0, width, height).size());
    setModal(true);
}

QRect CMgTemplateDialog::DuRect(int x, int y, int w, int h) const
{
    const int left = x * m_units.cx / 4;
    const int top = y * m_units.cy / 8;
    const int right = (x + w) * m_units.cx / 4;
    const int bottom = (y + h) * m_units.cy / 8;
    return QRect(left, top, right - left, bottom - top);
}

void CMgTemplateDialog::Tag(QWidget* control, int id)
{
    mgSetControlId(control, id);
}

QPushButton* CMgTemplateDialog::AddButton(int id, const QString& text, int x, int y, int w, int h,
                                          bool isDefault)
{
    auto* button = new QPushButton(text, this);
    Tag(button, id);
    button->setGeometry(DuRect(x, y, w, h));
    button->setDefault(isDefault);
    // A push button ends the dialog with its own id, as the dialog manager does for 1 and 2.
    if (id == kIdOk || id == kIdCancel)
        connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
    return button;
}

QLabel* CMgTemplateDialog::AddText(int id, const QString& text, int x, int y, int w, int h,
                                   Qt::Alignment align)
{
    auto* label = new QLabel(text, this);
    Tag(label, id);
    QRect rect = DuRect(x, y, w, h);
    // A static text wraps at word breaks. The stand-in face has a taller line than its em
    // and wider glyphs than the templates were drawn for: the control grows downwards to
    // hold every wrapped line instead of clipping them.
    // A text set later gets one line.
    const QRect lines = QFontMetrics(font()).boundingRect(
        QRect(0, 0, rect.width(), std::numeric_limits<int>::max() / 2),
        static_cast<int>(align) | Qt::TextWordWrap, text.isEmpty() ? QStringLiteral(" ") : text);
    rect.setHeight(std::max(rect.height(), lines.height()));
    label->setGeometry(rect);
    label->setAlignment(align | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel* CMgTemplateDialog::AddPicture(int id, int x, int y, int w, int h)
{
    auto* picture = new QLabel(this);
    Tag(picture, id);
    picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picture->setLineWidth(1);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setGeometry(DuRect(x, y, w, h));
    return picture;
}

QLineEdit* CMgTemplateDialog::AddEdit(int id, int x, int y, int w, int h)
{
    auto* edit = new QLineEdit(this);
    Tag(edit, id);
    edit->setGeometry(DuRect(x, y, w, h));
    return edit;
}

QFrame* CMgTemplateDialog::AddEtchedFrame(int id, int x, int y, int w, int h)
{
    auto* frame = new QFrame(this);
    Tag(frame, id);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setLineWidth(1);
    frame->setGeometry(DuRect(x, y, w, h));
    frame->lower();
    return frame;
}

QWidget* CMgTemplateDialog::Control(int id) const
{
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->property("mgId").toInt() == id && child->property("mgId").isValid())
            return child;
    }
    return nullptr;
}

void CMgTemplateDialog::reject()
{
    done(kIdCancel);
}

void CMgTemplateDialog::showEvent(QShowEvent* event)
{
    if (!m_bInitDone) {
        m_bInitDone = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

bool CMgTemplateDialog::event(QEvent* event)
{
    if (static_cast<int>(event->type()) == platform::kEventCommand) {
        OnCommand(static_cast<platform::CommandEvent*>(event)->id());
        return true;
    }
    return QDialog::event(event);
}
