// The link control: fitting to its text, colours for link, visited and hover, and the
// opening with its failure message.
#include "../support/recorders.h"
#include "dialog_test_util.h"
#include "ui/dialogs/dialog_template.h"
#include "ui/link/cmg_link_static.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class LinkStatic : public ::testing::Test {
protected:
    QWidget parent;
    CMgLinkStatic* link = nullptr;

    void Make(const QString& text, Qt::Alignment align, QRect rect = QRect(20, 30, 200, 40))
    {
        parent.resize(400, 200);
        parent.setFont(mgTemplateFont(9));
        link = new CMgLinkStatic(&parent);
        link->setAlignment(align);
        link->setGeometry(rect);
        link->setText(text);
        link->Attach();
        parent.show();
    }
    bool Drawn(const QColor& colour)
    {
        const QImage image = link->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    }
};

struct FitCase {
    const char* label;
    Qt::Alignment align;
    bool keepsWidth;
};

class LinkFit : public LinkStatic, public ::testing::WithParamInterface<FitCase> {};

TEST_P(LinkFit, FitsTheControlToItsTextAsItsAlignmentSays)
{
    const FitCase& c = GetParam();
    Make(QStringLiteral("http://example.org/"), c.align);
    const QFontMetrics metrics(link->font());
    const int textWidth = metrics.horizontalAdvance(link->text());
    const QRect r = link->geometry();
    // Centred vertically the rectangle loses (height - text height) / 2 at top and bottom.
    const int expectedHeight = (c.align & Qt::AlignVCenter)
                                   ? 40 - 2 * ((40 - metrics.height()) / 2)
                                   : metrics.height();
    EXPECT_EQ(r.height(), expectedHeight) << c.label;
    if (c.keepsWidth) {
        EXPECT_EQ(r.left(), 20) << c.label;
        EXPECT_EQ(r.width(), 200) << c.label;
    } else {
        EXPECT_NEAR(r.width(), textWidth, 1) << c.label;
    }
    if (c.align & Qt::AlignRight) {
        EXPECT_EQ(r.right(), 219) << c.label;
    }
    if (c.align & Qt::AlignHCenter) {
        EXPECT_NEAR(r.center().x(), 119, 1) << c.label;
    }
    if (c.align & Qt::AlignVCenter) {
        EXPECT_NEAR(r.center().y(), 49, 1) << c.label;
    } else {
        EXPECT_EQ(r.top(), 30) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Alignments, LinkFit,
    ::testing::Values(FitCase{"left", Qt::AlignLeft | Qt::AlignTop, true},
                      FitCase{"center", Qt::AlignHCenter | Qt::AlignTop, false},
                      FitCase{"right", Qt::AlignRight | Qt::AlignTop, false},
                      FitCase{"left_vcenter", Qt::AlignLeft | Qt::AlignVCenter, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LinkStatic, TakesItsTextAsUrlAndShowsTheLinkColourUnderlined)
{
    Make(QStringLiteral("http://example.org/"), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(link->m_strURL, QStringLiteral("http://example.org/"));
    EXPECT_EQ(link->toolTip(), QStringLiteral("http://example.org/"));
    EXPECT_TRUE(link->font().underline());
    EXPECT_TRUE(Drawn(QColor(16, 16, 255)));
}

TEST_F(LinkStatic, HoverTurnsTheTextToTheHoverColourUntilThePointerLeaves)
{
    Make(QStringLiteral("http://example.org/"), Qt::AlignLeft | Qt::AlignTop);
    QEnterEvent enter(QPointF(2, 2), QPointF(22, 32), QPointF(22, 32));
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->CurrentColor(), QColor(255, 16, 16));
    EXPECT_TRUE(Drawn(QColor(255, 16, 16)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->CurrentColor(), QColor(16, 16, 255));
    EXPECT_FALSE(Drawn(QColor(255, 16, 16)));
}

TEST_F(LinkStatic, SetColorsKeepsTheColoursGivenAsKeep)
{
    Make(QStringLiteral("x"), Qt::AlignLeft | Qt::AlignTop);
    link->SetColors(QColor(1, 2, 3), CMgLinkStatic::kKeepColor, QColor(7, 8, 9));
    EXPECT_EQ(link->m_crLink, QColor(1, 2, 3));
    EXPECT_EQ(link->m_crVisited, QColor(4, 4, 64));
    EXPECT_EQ(link->m_crHover, QColor(7, 8, 9));
}

TEST_F(LinkStatic, AClickOpensTheUrlAndMarksItVisited)
{
    test::UrlRecorder browser({QStringLiteral("http"), QStringLiteral("https")});
    Make(QStringLiteral("http://example.org/page"), Qt::AlignLeft | Qt::AlignTop);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(browser.urls.size(), 1u);
    EXPECT_EQ(browser.urls[0], QUrl(QStringLiteral("http://example.org/page")));
    EXPECT_TRUE(link->m_bVisited);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_TRUE(Drawn(QColor(4, 4, 64)));
}

TEST_F(LinkStatic, AFailedOpeningBeepsSaysSoAndClearsVisited)
{
    test::UrlRecorder browser({QStringLiteral("http"), QStringLiteral("https"),
                               QStringLiteral("file")});
    test::MessageBoxRecorder boxes;
    Make(QStringLiteral("http://example.org/"), Qt::AlignLeft | Qt::AlignTop);
    ASSERT_TRUE(link->OpenLink());
    ASSERT_TRUE(link->m_bVisited);
    // Only web URLs are handed on: a local path is refused like a failed opening.
    link->SetURL(QStringLiteral("/usr/bin/xcalc"));
    EXPECT_FALSE(link->OpenLink());
    EXPECT_FALSE(link->m_bVisited);
    EXPECT_EQ(browser.urls.size(), 1u);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "リンクのオープンに失敗しました");
    EXPECT_EQ(boxes.boxes[0].caption, "エラー");
    EXPECT_EQ(boxes.boxes[0].icon, platform::MessageIcon::Hand);
}

} // namespace
