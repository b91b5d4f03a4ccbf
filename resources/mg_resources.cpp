// mg_resources.cpp -- presence check of the embedded resources.
#include "mg_resources.h"

#include <QResource>

bool mgResourcesPresent() {
    const QResource archive(QString::fromLatin1(kMgArchiveResource));
    return archive.isValid() && archive.size() > 8;
}
