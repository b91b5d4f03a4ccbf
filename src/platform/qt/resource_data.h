// resource_data.h -- the program's Qt resources as bytes: the asset archive (":/pack/999")
// and the reader behind platform::readProgramResource. The only code that opens Qt resources
// for the media library and the archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Reads the resource at a Qt resource path (":/pack/999") into bytes; false when it is missing.
bool readQtResource(const std::string& path, std::vector<uint8_t>* out);

// The resource path of a typed resource: ":/pack/<name>" for "PACK_DATA", otherwise
// ":/<type in lower case>/<name>" (":/wave/go.wav").
std::string qtResourcePath(const std::string& type, const std::string& name);

// Installs readQtResource behind platform::readProgramResource. Called once at start-up.
void installQtResourceReader();

} // namespace platform
