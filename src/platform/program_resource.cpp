#include "platform/program_resource.h"

namespace platform {
namespace {
ResourceReader g_reader;
}

void setResourceReader(ResourceReader reader) { g_reader = std::move(reader); }

bool readProgramResource(const std::string& type, const std::string& name,
                         std::vector<uint8_t>* out)
{
    out->clear();
    return g_reader && g_reader(type, name, out);
}

} // namespace platform
