#include "platform/qt/resource_data.h"

#include "platform/program_resource.h"

#include <QFile>

#include <cctype>

namespace platform {

bool readQtResource(const std::string& path, std::vector<uint8_t>* out)
{
    out->clear();
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    out->assign(bytes.begin(), bytes.end());
    return true;
}

std::string qtResourcePath(const std::string& type, const std::string& name)
{
    std::string folder;
    if (type == "PACK_DATA") {
        folder = "pack";
    } else {
        for (char c : type)
            folder += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return ":/" + folder + "/" + name;
}

void installQtResourceReader()
{
    setResourceReader([](const std::string& type, const std::string& name,
                         std::vector<uint8_t>* out) {
        return readQtResource(qtResourcePath(type, name), out);
    });
}

} // namespace platform
