#include "ui/link/open_failure.h"

#include "platform/message_box.h"

#include <QApplication>
#include <QtGlobal>

void mgReportOpenFailure()
{
    QApplication::beep();
    platform::showMessageBox({QT_TRANSLATE_NOOP("Mg", "リンクのオープンに失敗しました"),
                              QT_TRANSLATE_NOOP("Mg", "エラー"), platform::MessageIcon::Hand});
}
