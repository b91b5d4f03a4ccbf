#include "ui/link/open_help_file.h"

#include "platform/message_box.h"
#include "platform/open_url.h"
#include "ui/link/open_failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

#ifndef MG_DATA_FROM_BIN
#error "MG_DATA_FROM_BIN is set by the build: the data folder relative to the program's"
#endif

bool mgFileExists(const std::string& path, bool* readOnly)
{
    const QFileInfo info(QString::fromStdString(path));
    if (path.empty() || !info.exists())
        return false;
    if (readOnly != nullptr)
        *readOnly = !info.isWritable();
    return !info.isDir();
}

std::string mgHelpFilePath(const std::string& programPath)
{
    const std::size_t nameStart = programPath.find_last_of('/') + 1; // npos + 1 == 0
    const std::size_t dot = programPath.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        return programPath + ".html";
    return programPath.substr(0, dot) + ".html";
}

std::string mgInstalledHelpFilePath(const std::string& programPath)
{
    const QFileInfo page(QString::fromStdString(mgHelpFilePath(programPath)));
    const QString folder = page.path() + QLatin1Char('/') + QString::fromUtf8(MG_DATA_FROM_BIN);
    return QDir::cleanPath(folder + QLatin1Char('/') + page.fileName()).toStdString();
}

bool OpenHelpFile(const MgGameInfo& info)
{
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    if (program.empty())
        return false;
    std::string help = mgHelpFilePath(program);
    if (!mgFileExists(help))
        help = mgInstalledHelpFilePath(program);
    if (!mgFileExists(help)) {
        platform::showMessageBox({QT_TRANSLATE_NOOP("Mg", "ヘルプファイルが見つかりません。"), info.title,
                                  platform::MessageIcon::Hand});
        return false;
    }
    // No program to show the page: the player is told, as for a link.
    if (!platform::openLocalFile(help)) {
        mgReportOpenFailure();
        return false;
    }
    return true;
}
