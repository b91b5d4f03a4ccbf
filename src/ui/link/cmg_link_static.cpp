#include "ui/link/cmg_link_static.h"

#include "platform/open_url.h"
#include "ui/link/open_failure.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

CMgLinkStatic::CMgLinkStatic(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

CMgLinkStatic::~CMgLinkStatic() = default;

void CMgLinkStatic::Attach()
{
    if (m_strURL.isEmpty())
        m_strURL = text();
    QFont linkFont = font();
    linkFont.setUnderline(m_bUnderline);
    setFont(linkFont);
    m_bAttached = true;
    FitToText();
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_strURL);
}

void CMgLinkStatic::FitToText()
{
    if (!m_bFitToText || !m_bAttached)
        return;
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    const int textHeight = metrics.height();
    QRect rect = geometry();
    const Qt::Alignment align = alignment();
    if (align & Qt::AlignVCenter) {
        const int cut = (rect.height() - textHeight) / 2;
        rect.adjust(0, cut, 0, -cut);
    } else {
        rect.setHeight(textHeight);
    }
    if (align & Qt::AlignHCenter) {
        const int cut = (rect.width() - textWidth) / 2;
        rect.adjust(cut, 0, -cut, 0);
    } else if (align & Qt::AlignRight) {
        rect.setLeft(rect.right() + 1 - textWidth);
    }
    setGeometry(rect);
}

void CMgLinkStatic::SetURL(const QString& url, const QString& tip)
{
    m_strURL = url;
    FitToText();
    if (!tip.isNull())
        setToolTip(tip);
}

void CMgLinkStatic::SetColors(const QColor& link, const QColor& visited, const QColor& hover)
{
    if (link.isValid())
        m_crLink = link;
    if (visited.isValid())
        m_crVisited = visited;
    if (hover.isValid())
        m_crHover = hover;
    repaint();
}

QColor CMgLinkStatic::CurrentColor() const
{
    if (m_bHovering)
        return m_crHover;
    return m_bVisited ? m_crVisited : m_crLink;
}

void CMgLinkStatic::paintEvent(QPaintEvent*)
{
    // Text only, in the state's colour: the parent's background shows through.
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(CurrentColor());
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, text());
}

void CMgLinkStatic::SetHovering(bool hovering)
{
    if (m_bHovering == hovering)
        return;
    m_bHovering = hovering;
    repaint();
}

void CMgLinkStatic::enterEvent(QEnterEvent* event)
{
    SetHovering(true);
    QLabel::enterEvent(event);
}

void CMgLinkStatic::leaveEvent(QEvent* event)
{
    SetHovering(false);
    QLabel::leaveEvent(event);
}

void CMgLinkStatic::mousePressEvent(QMouseEvent* event)
{
    m_bPressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void CMgLinkStatic::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_bPressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_bPressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        OpenLink();
}

bool CMgLinkStatic::OpenLink()
{
    const bool opened = platform::openWebUrl(m_strURL.toStdString());
    // A failed attempt clears an earlier success.
    m_bVisited = opened;
    repaint();
    if (!opened) {
        // The box takes the mouse: the pointer is no longer over the link.
        SetHovering(false);
        mgReportOpenFailure();
    }
    return opened;
}
