// Runs the record's load and save with the system stores, for the persistence test:
//   record_store_helper show             load and print the record
//   record_store_helper ride MS NAME     load, count a click, place a ride, name it, save
// Prints the record as "field=value" lines; exits 3 when the save failed.
// MG_TEST_FILE_SIZE_LIMIT=bytes makes larger file writes fail, as on a full disk.
#include "records/storage/record_storage.h"

#include "platform/profile_store.h"
#include "platform/work_area.h"

#include <QGuiApplication>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Print(const MgInfoRecord& record)
{
    platform::Rect area;
    if (platform::workArea(&area))
        std::printf("workarea=%dx%d\n", area.width(), area.height());
    std::printf("token=%08X%08X\n", record.token.tickCount, record.token.calendarTime);
    std::printf("window=%d,%d\n", record.windowX, record.windowY);
    std::printf("clicks=%u\n", record.totalClicks);
    std::printf("name=%s\n", record.playerName);
    for (int i = 0; i < kRankCount && record.ranking[i].timeText[0]; ++i)
        std::printf("rank%d=%s|%s|%u\n", i, record.ranking[i].timeText, record.ranking[i].name,
                    record.ranking[i].timeMs);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    platform::installSystemProfileStore("TAPPERHOUSE", "ミロンのロデオ");
    platform::installSystemWorkArea();

    MgInfoRecord record;
    LoadRecord(&record, "MX100");
    if (argc == 2 && std::strcmp(argv[1], "show") == 0) {
        Print(record);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "ride") == 0) {
        const uint32_t ms = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
        char text[16];
        std::snprintf(text, sizeof text, "%7.3f", ms / 1000.0);
        ++record.totalClicks;
        AssignName(&record, PlaceResult(&record, text, ms), argv[3]);
        if (const char* limit = std::getenv("MG_TEST_FILE_SIZE_LIMIT")) {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
            const rlimit size{std::strtoul(limit, nullptr, 10), RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &size);
        }
        const bool saved = SaveRecord(record, "MX100");
        Print(record);
        std::printf("saved=%d\n", saved ? 1 : 0);
        return saved ? 0 : 3;
    }
    std::fprintf(stderr, "usage: record_store_helper show | ride MS NAME\n");
    return 2;
}
