// open_url.h -- hands a URL or a local file to the user's browser ("open").
// Only http and https URLs and local files named by the program are opened.
#pragma once

#include <functional>
#include <string>

namespace platform {

// True when the URL's scheme is http or https (case-insensitive) and it has a host.
bool isWebUrl(const std::string& url);

// Opens an http(s) URL in the browser. False when it is not a web URL or cannot be opened.
bool openWebUrl(const std::string& url);

// openWebUrl on a worker thread, so that a browser slow to start never stalls the caller;
// `finished` runs on that worker once the attempt is over, whatever its outcome.
void openWebUrlInBackground(std::string url, std::function<void()> finished);

// Opens a local file with its default application. False when it cannot be opened.
bool openLocalFile(const std::string& path);

} // namespace platform
