// cmg_link_static.h -- a static text that is a web link: underlined, fitted to its text,
// coloured for link, visited and hover, with a hand cursor and a tooltip; a click opens
// its URL in the browser (only http and https URLs are opened).
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

class CMgLinkStatic : public QLabel {
    Q_OBJECT
public:
    // SetColors leaves a colour given as kKeepColor (an invalid colour) unchanged.
    static inline const QColor kKeepColor{};

    explicit CMgLinkStatic(QWidget* parent = nullptr);
    ~CMgLinkStatic() override;

    // Called once the control has its template text and rectangle: takes the text as URL
    // when none is set, underlines the font, fits the control to its text, sets the hand
    // cursor and the tooltip.
    void Attach();

    void SetColors(const QColor& link, const QColor& visited, const QColor& hover);
    // A null tip keeps the tooltip's text.
    void SetURL(const QString& url, const QString& tip = QString());
    // Shrinks the control to its text as its alignment says (a left-aligned link keeps
    // its width, only its height follows the text).
    void FitToText();
    // Opens the URL; true when it was handed to the browser.
    bool OpenLink();

    // The colour the text is drawn in now.
    QColor CurrentColor() const;

    QColor m_crLink{16, 16, 255};
    QColor m_crVisited{4, 4, 64};
    QColor m_crHover{255, 16, 16};
    bool m_bVisited = false;
    bool m_bHovering = false;
    bool m_bUnderline = true;
    bool m_bFitToText = true;
    QString m_strURL;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetHovering(bool hovering);

    bool m_bAttached = false;
    bool m_bPressed = false;
};
