#include "ui/dialogs/cmg_about_dlg.h"

#include "ui/link/cmg_link_static.h"
#include "ui/shown_texts.h"
#include "ui/string_table.h"

#include <QCoreApplication>

#include <QIcon>
#include <QLabel>
#include <QPixmap>

namespace {

constexpr char kMakerNotice[] = QT_TRANSLATE_NOOP("CMgAboutDlg", "Copyright (C) TAPPERHOUSE  All rights reserved.");

constexpr uint32_t kMsPerHour = 3600000;
constexpr uint32_t kMsPerMinute = 60000;
constexpr uint32_t kMsPerSecond = 1000;

} // namespace

QString mgFormatPlayTime(uint32_t ms)
{
    const uint32_t hours = ms / kMsPerHour;
    const uint32_t minutes = (ms / kMsPerMinute) % 60;
    const uint32_t seconds = (ms / kMsPerSecond) % 60;
    if (hours != 0)
        return QCoreApplication::translate("CMgAboutDlg", "%1時間%2分%3秒").arg(hours).arg(minutes).arg(seconds);
    if (minutes != 0)
        return QCoreApplication::translate("CMgAboutDlg", "%1分%2秒").arg(minutes).arg(seconds);
    return QCoreApplication::translate("CMgAboutDlg", "%1秒").arg(seconds);
}

QString mgFormatClicks(uint32_t clicks)
{
    return QCoreApplication::translate("CMgAboutDlg", "%1回").arg(clicks);
}

CMgAboutDlg::CMgAboutDlg(QWidget* parent, const MgInfoRecord& record, const MgGameInfo& info)
    : CMgTemplateDialog(parent, tr("關於"), 199, 227), m_record(record), m_info(info)
{
    AddEtchedFrame(kIdStatic, 8, 154, 183, 40);
    AddButton(kIdOk, tr("確定"), 74, 207, 50, 14, true);

    QLabel* credits = AddPicture(kIdCredits, 5, 8, 189, 83);
    const QPixmap picture(QStringLiteral(":/bitmap/149"));
    credits->setPixmap(picture);
    if (!picture.isNull()) {
        // A bitmap static takes the size of its picture.
        const int frame = credits->frameWidth();
        credits->resize(picture.width() + 2 * frame, picture.height() + 2 * frame);
    }

    auto* icon = new QLabel(this);
    mgSetControlId(icon, kIdStatic);
    icon->setPixmap(QIcon(QStringLiteral(":/icon/128")).pixmap(32, 32));
    icon->setGeometry(QRect(DuRect(16, 101, 20, 20).topLeft(), QSize(32, 32)));

    m_wndVersion = AddText(kIdVersion, QString(), 41, 102, 134, 8);

    m_wndLink = new CMgLinkStatic(this);
    mgSetControlId(m_wndLink, kIdLink);
    m_wndLink->setGeometry(DuRect(41, 113, 83, 8));
    m_wndLink->setText(QStringLiteral(" "));
    m_wndLink->Attach();

    AddText(kIdStatic, tr(kMakerNotice), 15, 133, 167, 8);
    AddText(kIdStatic, tr("累計時間："), 19, 163, 42, 8);
    m_wndPlayTime = AddText(kIdPlayTime, QString(), 68, 163, 61, 7, Qt::AlignRight);
    AddText(kIdStatic, tr("（所有合計）"), 135, 163, 53, 8);
    AddText(kIdStatic, tr("點擊總數："), 19, 178, 46, 8);
    m_wndClicks = AddText(kIdClicks, QString(), 68, 178, 61, 7, Qt::AlignRight);
    AddText(kIdStatic, tr("（左右合計）"), 135, 178, 52, 8);
}

CMgAboutDlg::~CMgAboutDlg() = default;

void CMgAboutDlg::OnInitDialog()
{
    // Title, " Version" and the version with nothing between the last two.
    m_wndVersion->setText(mgShownTitle(m_info) + tr(" Version") + QString::fromStdString(m_info.version));
    QFont bold = m_wndVersion->font();
    bold.setWeight(QFont::Bold);
    m_wndVersion->setFont(bold);

    const QString title = mgLoadText(kStrProductTitle);
    const QString url = QString::fromUtf8(mgLoadString(kStrHomePageUrl));
    m_wndLink->SetColors(QColor(16, 16, 255), QColor(16, 16, 255), QColor(255, 16, 16));
    m_wndLink->setText(url);
    m_wndLink->SetURL(url, title);

    m_wndPlayTime->setText(mgFormatPlayTime(m_record.totalPlayMs));
    m_wndClicks->setText(mgFormatClicks(m_record.totalClicks));
}
