// mg_resources.h -- the names of the program's embedded resources. Linking mg_resources
// into an executable embeds them (Qt resources); only this library decides what is there.
#pragma once

// The asset archive (resource 999): the game's sheets and sounds, in the fixed order.
inline constexpr const char* kMgArchiveResource = ":/pack/999";
// UI bitmaps: kMgBitmapPrefix followed by the bitmap id, e.g. ":/bitmap/147".
inline constexpr const char* kMgBitmapPrefix = ":/bitmap/";
// Icons: kMgIconPrefix followed by the icon id (128 also as 128-16, 128-32, 128-48).
inline constexpr const char* kMgIconPrefix = ":/icon/";

// True when the archive resource is present in this executable (a build or link fault
// otherwise). Callable before any Qt application object exists.
bool mgResourcesPresent();
