#include "dialog_test_util.h"

#include "records/core/text_cut.h"
#include "records/storage/record_storage.h"
#include "ui/shown_texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QTimer>

#include <cstring>
#include <string_view>

namespace test {

MgInfoRecord MakeRecord(const std::vector<Row>& rows, const char* playerName)
{
    MgInfoRecord record;
    std::memset(&record, 0, sizeof record);
    record.token = {0x11223344u, 0x55667788u};
    CopyToField(record.playerName, sizeof record.playerName, playerName, kNameLimitBytes);
    for (size_t i = 0; i < rows.size() && i < kRankCount; ++i) {
        RankEntry& entry = record.ranking[i];
        CopyToField(entry.timeText, sizeof entry.timeText, rows[i].timeText, 8);
        CopyToField(entry.name, sizeof entry.name, rows[i].name, kNameLimitBytes);
        entry.timeMs = rows[i].ms;
    }
    return record;
}

MgGameInfo RodeoInfo()
{
    MgGameInfo info;
    info.title = "ミロンのロデオ";
    info.version = "1.00";
    info.code = "MX100";
    info.scoreUnit = "秒ミロン";
    info.width = 400;
    info.height = 300;
    return info;
}

UrlRecorder::UrlRecorder(std::vector<QString> schemes) : m_schemes(std::move(schemes))
{
    for (const QString& scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlRecorder::~UrlRecorder()
{
    for (const QString& scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void UrlRecorder::open(const QUrl& url)
{
    urls.push_back(url);
}

OnModal::OnModal(std::function<void(QWidget*)> action, QWidget* except) : m_timer(new QTimer)
{
    m_timer->setInterval(5);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this, action, except] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == except || !modal->isVisible())
            return;
        m_timer->stop();
        m_fired = true;
        action(modal);
    });
    m_timer->start();
}

OnModal::~OnModal()
{
    delete m_timer;
}

void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

std::string SaveActual(const QImage& image, const std::string& name)
{
    const QString dir = qEnvironmentVariable("MG_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + QString::fromStdString(name);
    image.save(path);
    return path.toStdString();
}

ScopedLanguage::ScopedLanguage(const char* language, const char* defaultName)
    : m_defaultName(defaultName)
{
    if (language && !m_file.load(QStringLiteral(":/i18n/miron-rodeo_%1.qm").arg(language)))
        ADD_FAILURE() << "no translation " << language;
    if (defaultName)
        m_installed = &m_defaultName;
    else if (language)
        m_installed = &m_file;
    if (m_installed)
        QCoreApplication::installTranslator(m_installed);
}

ScopedLanguage::~ScopedLanguage()
{
    if (m_installed)
        QCoreApplication::removeTranslator(m_installed);
}

QString ScopedLanguage::DefaultNameOnly::translate(const char* context, const char* source,
                                                   const char*, int) const
{
    if (std::string_view(context) == kTextContext && std::string_view(source) == kDefaultPlayerName)
        return QString::fromUtf8(m_name);
    return {};
}

} // namespace test
