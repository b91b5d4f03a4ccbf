#include "ui/link/open_help_file.h"

#include "platform/message_box.h"
#include "platform/open_url.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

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

bool OpenHelpFile(const MgGameInfo& info)
{
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    if (program.empty())
        return false;
    const std::string help = mgHelpFilePath(program);
    if (!mgFileExists(help)) {
        platform::showMessageBox({"ヘルプファイルが見つかりません。", info.title,
                                  platform::MessageIcon::Hand});
        return false;
    }
    // Whether a viewer started is not reported.
    platform::openLocalFile(help);
    return true;
}
