#include "platform/qt/qt_services.h"

#include "platform/debug_output.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMessageBox>

namespace platform {
namespace {
// Named "rodeo": a category name ending in ".debug" reads, in logging rules, as the debug
// messages of a category "rodeo", so no rule could switch it on.
Q_LOGGING_CATEGORY(lcRodeo, "rodeo", QtWarningMsg)

// The box says its texts in the player's language where the program's translation has them;
// every message of the program is written for the one context "Mg".
QString translated(const std::string& text)
{
    return QCoreApplication::translate("Mg", text.c_str());
}

void showQtMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(request.icon == MessageIcon::Exclamation ? QMessageBox::Warning
                                                              : QMessageBox::Critical,
                    translated(request.caption),
                    request.detail.empty()
                        ? translated(request.text)
                        : translated(request.text) + QLatin1Char('\n') + QString::fromStdString(request.detail),
                    QMessageBox::Ok, QApplication::activeWindow());
    if (request.systemModal)
        box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
} // namespace

void installQtServices()
{
    setMessageBoxHandler(showQtMessageBox);
    if (debugOutputOn())
        QLoggingCategory::setFilterRules(QStringLiteral("rodeo.debug=true"));
    setDebugSink([](std::string_view text) {
        qCDebug(lcRodeo).noquote()
            << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    });
}

} // namespace platform
