// program_resource.h -- the program's own resources (compiled into the executable) as plain
// bytes, for the code that must stay free of the toolkit. The toolkit's reader is installed
// at start (qt/resource_data.h); without one no resource exists.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// A resource is named by its type ("PACK_DATA", "WAVE", "RCDATA", ...) and its name or id.
using ResourceReader =
    std::function<bool(const std::string& type, const std::string& name, std::vector<uint8_t>* out)>;

void setResourceReader(ResourceReader reader); // empty: no resources
bool readProgramResource(const std::string& type, const std::string& name,
                         std::vector<uint8_t>* out);

} // namespace platform
