// cmg_picture_static.h -- a static picture control: a bitmap resource inside a sunken
// one-pixel edge, sized to the picture. With notify set, a press on it is posted to the
// parent as a command carrying its control id.
#pragma once

#include <QImage>
#include <QWidget>

class CMgPictureStatic : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Loads bitmap `id` and takes its size plus the edge; false when there is no such bitmap.
    bool LoadBitmap(unsigned id);
    void SetDlgCtrlID(int id) { m_nCtrlId = id; }
    int GetDlgCtrlID() const { return m_nCtrlId; }
    void SetNotify(bool notify) { m_bNotify = notify; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_bitmap;
    int m_nCtrlId = 0;
    bool m_bNotify = false;
};
