#include "platform/open_url.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QString>
#include <QThreadPool>
#include <QUrl>

namespace platform {

bool isWebUrl(const std::string& url)
{
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool openWebUrl(const std::string& url)
{
    if (!isWebUrl(url))
        return false;
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

void openWebUrlInBackground(std::string url, std::function<void()> finished)
{
    // The global pool is waited for when the application ends.
    QThreadPool::globalInstance()->start([url = std::move(url), finished = std::move(finished)] {
        openWebUrl(url);
        if (finished)
            finished();
    });
}

bool openLocalFile(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    if (!info.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

} // namespace platform
