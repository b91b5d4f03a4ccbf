#include "platform/qt/qt_services.h"

#include "platform/debug_output.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>

namespace platform {
namespace {
Q_LOGGING_CATEGORY(lcRodeoDebug, "rodeo.debug", QtWarningMsg)

void showQtMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(request.icon == MessageIcon::Exclamation ? QMessageBox::Warning
                                                              : QMessageBox::Critical,
                    QString::fromStdString(request.caption), QString::fromStdString(request.text),
                    QMessageBox::Ok, QApplication::activeWindow());
    if (request.systemModal)
        box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
} // namespace

void installQtServices()
{
    setMessageBoxHandler(showQtMessageBox);
    setDebugSink([](std::string_view text) {
        qCDebug(lcRodeoDebug).noquote() << QString::fromUtf8(text.data(),
                                                             static_cast<qsizetype>(text.size()))
                                               .trimmed();
    });
}

} // namespace platform
