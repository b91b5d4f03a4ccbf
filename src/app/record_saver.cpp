#include "app/record_saver.h"

#include "platform/message_box.h"
#include "records/storage/record_storage.h"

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
        platform::showMessageBox({"記録を保存できませんでした。\n" + failure +
                                      "\n次に保存するときにもう一度試みます。",
                                  info.title, platform::MessageIcon::Exclamation});
    }
    return false;
}
