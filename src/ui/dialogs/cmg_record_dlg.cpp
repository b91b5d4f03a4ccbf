#include "ui/dialogs/cmg_record_dlg.h"

#include "platform/clock.h"
#include "platform/open_url.h"
#include "records/core/score_message.h"
#include "ui/button/cflex_button.h"
#include "ui/button/cflex_image.h"
#include "ui/dialogs/cmg_cgi_path_dlg.h"
#include "ui/dialogs/record_table.h"
#include "ui/dialogs/replay_upload.h"
#include "ui/dialogs/score_url.h"
#include "ui/dialogs/send_keys.h"
#include "ui/shown_texts.h"
#include "ui/string_table.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int kTooltipChars = 79; // the tip buffer's 80 characters with the terminator
constexpr int kSendIconId = 152;
constexpr unsigned kTableBitmap = 155;

QImage LoadTableBackground()
{
    QImage background = mgLoadBitmapResource(kTableBitmap);
    if (background.isNull()) {
        // A damaged resource: the rows are still written, on black.
        background = QImage(kTableWidth, kTableHeight, QImage::Format_RGB32);
        background.fill(Qt::black);
    }
    return background;
}

} // namespace

CMgRecordDlg::CMgRecordDlg(QWidget* parent, const MgInfoRecord& record, const MgGameInfo& info,
                           int highlight, MgRecordWatch* watch)
    : CMgTemplateDialog(parent, tr("記錄"), 211, 217),
      m_record(record),
      m_info(info),
      m_nHighlight(highlight),
      m_watch(watch)
{
    AddButton(kIdOk, tr("確定"), 80, 197, 50, 14, true);

    m_btnSend = new CFlexButton(this);
    mgSetControlId(m_btnSend, kIdSend);
    m_btnSend->SetDlgCtrlID(kIdSend);
    m_btnSend->PreSubclassWindow(CFlexButton::kBsPushButton);
    m_btnSend->SetWindowText(tr("寄出"));
    m_btnSend->setGeometry(DuRect(104, 170, 50, 15));

    m_wndTable = AddPicture(kIdTable, 4, 6, 201, 156);
    // A bitmap static takes the size of its picture.
    const int frame = m_wndTable->frameWidth();
    m_wndTable->resize(kTableWidth + 2 * frame, kTableHeight + 2 * frame);

    // Two lines, and wider than the template's label, which ends at the send button: the
    // rectangle reaches further left instead.
    AddText(kIdStatic, tr("將成績寄送回 TAPPERHOUSE"), 45, 173, 58, 9);
    if (m_watch != nullptr) {
        m_wndTable->setMouseTracking(true);
        m_wndTable->installEventFilter(this);
    }
    m_revealTimer.setSingleShot(true);
    m_revealTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_revealTimer, &QTimer::timeout, this, [this] { RevealTick(); });
    mgWatchSendKeys();
}

CMgRecordDlg::~CMgRecordDlg()
{
    StopReveal();
}

void CMgRecordDlg::OnInitDialog()
{
    const QString tip = mgLoadText(kStrSendTip).left(kTooltipChars);
    m_btnSend->setToolTip(tip);
    m_btnSend->LoadIcon(kSendIconId);
    m_btnSend->m_nBorder = 1;
    m_btnSend->update();

    m_table = mgDrawRecordTable(LoadTableBackground(), m_record,
                                mgShownUnit(m_info), m_nHighlight);
    m_reveal = QImage(kTableWidth, kTableHeight, QImage::Format_RGB32);
    m_reveal.fill(Qt::black);
    ShowImage(m_reveal);

    if (m_record.ranking[0].timeText[0] == '\0')
        m_btnSend->setEnabled(false);

    m_nRevealState = kAnimRunning;
    m_nRevealFrame = 0;
    m_dwRevealDue = platform::nowMs() + kRevealDelayMs;
    ScheduleReveal(m_dwRevealDue);
}

void CMgRecordDlg::ShowImage(const QImage& image)
{
    m_wndTable->setPixmap(QPixmap::fromImage(image));
}

void CMgRecordDlg::ScheduleReveal(uint32_t dueMs)
{
    const auto wait = static_cast<int32_t>(dueMs - platform::nowMs());
    m_revealTimer.start(std::max(0, wait));
}

void CMgRecordDlg::RevealTick()
{
    if (m_nRevealState != kAnimRunning)
        return;
    const uint32_t now = platform::nowMs();
    if (static_cast<int32_t>(now - m_dwRevealDue) < 0) {
        ScheduleReveal(m_dwRevealDue);
        return;
    }
    if (m_nRevealFrame < kRevealFrames) {
        // The top rows of the table, more each frame, rising from the bottom edge.
        const int y = kRevealStartY - kRevealRows * m_nRevealFrame;
        const int rows = kRevealRows * (m_nRevealFrame + 1);
        QPainter painter(&m_reveal);
        painter.drawImage(QPoint(0, y), m_table, QRect(0, 0, kTableWidth, rows));
        painter.end();
        ShowImage(m_reveal);
        ++m_nRevealFrame;
        m_dwRevealDue = now + kRevealFrameMs;
        ScheduleReveal(m_dwRevealDue);
        return;
    }
    // After the twelfth frame the table jumps into its place.
    ShowImage(m_table);
    m_reveal = QImage();
    m_wndTable->repaint();
    m_nRevealState = kAnimIdle;
}

void CMgRecordDlg::StopReveal()
{
    if (m_nRevealState != kAnimRunning)
        return;
    // Everything runs on this thread, so the stop request is honoured at once.
    m_nRevealState = kAnimStopRequested;
    m_revealTimer.stop();
    m_reveal = QImage();
    m_nRevealState = kAnimIdle;
}

int CMgRecordDlg::RowAt(QPoint atTable) const
{
    // The rows' bands on the picture: each from just above its text to the next row.
    const int y = atTable.y() - m_wndTable->frameWidth() - (RecordTableLayout::kFirstRowY - 2);
    if (y < 0)
        return -1;
    const int row = y / RecordTableLayout::kRowStep;
    return row < kRankCount ? row : -1;
}

QPoint CMgRecordDlg::RowCentre(int row) const
{
    return {m_wndTable->frameWidth() + kTableWidth / 2,
            m_wndTable->frameWidth() + RecordTableLayout::kFirstRowY - 2 +
                RecordTableLayout::kRowStep * row + RecordTableLayout::kRowStep / 2};
}

bool CMgRecordDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_wndTable || m_watch == nullptr)
        return CMgTemplateDialog::eventFilter(watched, event);
    const auto watchableAt = [this](QPoint at) {
        const int row = RowAt(at);
        // The rows take the pointer once they stand in their place.
        return row >= 0 && m_nRevealState == kAnimIdle && m_watch->watchable[row] ? row : -1;
    };
    if (event->type() == QEvent::MouseMove) {
        const bool over = watchableAt(static_cast<QMouseEvent*>(event)->position().toPoint()) >= 0;
        m_wndTable->setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
        m_wndTable->setToolTip(over ? tr("按兩下觀看這次騎乘") : QString());
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        const int row = watchableAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (row >= 0) {
            m_watch->chosenRow = row;
            done(kIdOk);
            return true;
        }
    }
    return CMgTemplateDialog::eventFilter(watched, event);
}

void CMgRecordDlg::OnCommand(int id)
{
    if (id == kIdSend)
        SendScore();
}

void CMgRecordDlg::done(int result)
{
    StopReveal();
    CMgTemplateDialog::done(result);
}

std::string CMgRecordDlg::ScoreUrl(const std::string& base) const
{
    const RankEntry& best = m_record.ranking[0];
    const std::string bestText = mgRecordText(best.timeText, sizeof best.timeText).toStdString();
    const std::string url = base.empty() ? mgRankingBaseUrl() : base;
    return mgPlaceScore(url, PackScoreMessage(m_info.code, bestText, best.timeMs, m_record.token));
}

void CMgRecordDlg::SendScore()
{
    std::string base;
    if (mgIsCtrlSHeld()) {
        CMgCgiPathDlg pathDlg(this);
        if (pathDlg.exec() == kIdOk && !pathDlg.m_strCgiPath.isEmpty())
            base = pathDlg.m_strCgiPath.toStdString();
    }
    // Only a web URL is handed on: typed text must not start a program or open a file.
    if (!base.empty() && !platform::isWebUrl(base))
        base.clear();
    // Whether the browser started is not reported, and nothing typed is kept. The best
    // ride's replay, when it has one, goes to the server first (replay_upload.h).
    if (!m_watch || m_watch->bestReplay.empty()) {
        platform::openWebUrl(ScoreUrl(base));
        return;
    }
    QPointer<CFlexButton> send(m_btnSend);
    mgSendScoreWithReplay(ScoreUrl(base), m_watch->bestReplay, [send](const std::string& why) {
        // Only a failure shows, with its reason: the score went without its replay, so it
        // ranks unverified.
        if (send)
            QToolTip::showText(send->mapToGlobal(QPoint(0, send->height())),
                               tr("リプレイを送れませんでした。成績だけを送ります。") +
                                   QLatin1Char('\n') + QString::fromStdString(why),
                               send);
    });
}
