#include "app/record_saver.h"

#include "platform/message_box.h"
#include "records/storage/record_storage.h"
#include "ui/shown_texts.h"

#include <cstdio>
#include <string>

bool CRecordSaver::Save(const MgInfoRecord& record, const MgGameInfo& info)
{
    std::string failure;
    if (SaveRecord(record, info.code.c_str(), &failure)) {
        m_bFailureShown = false;
        return true;
    }
    std::fprintf(stderr, "miron-rodeo: the record could not be saved: %s\n", failure.c_str());
    // One box per failure: a disk that stays full would otherwise ask after every ride.
    if (!m_bFailureShown) {
        m_bFailureShown = true;
        // The file's name and the system's reason stay as they are, between the two sentences.
        const std::string first =
            mgShownText(QT_TRANSLATE_NOOP("Mg", "記録を保存できませんでした。")).toStdString();
        const std::string last =
            mgShownText(QT_TRANSLATE_NOOP("Mg", "次に保存するときにもう一度試みます。")).toStdString();
        platform::showMessageBox({first + "\n" + failure + "\n" + last,
                                  info.title, platform::MessageIcon::Exclamation});
    }
    return false;
}
