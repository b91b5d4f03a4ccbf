// bitmap_object.h -- the bitmap object table: sprite sheets held as surfaces in the screen's
// pixel format, each with a source colour key, named by a small index (1..255).
#pragma once

#include <cstdint>

namespace platform {
class Surface;
struct RowSpan;
struct RowRuns;
}

inline constexpr int kBitmapObjectCount = 256;
inline constexpr int kObjectNameSize = 260;

// Loads a sheet into a free entry; its index, or 0 after a fatal report.
int klLoadObject(const char* name);

// Loads a sheet into the given entry, replacing its surface; 1, or 0 after a fatal report.
int klDrawSwapObject(const char* name, int index);

// Reloads one entry from its remembered name after a display rebuild. Returns 1.
int klDrawRestoreObject(int index);

// The entry's surface, or nullptr (index 0 or out of range, not loaded, released).
platform::Surface* klObjectSurface(int index);

// True when rows top..bottom-1 of the entry's sheet hold no transparent pixel across its whole
// width, so that a copy of them hides whatever lies under it. Known from the load on.
bool klObjectRowsOpaque(int index, int top, int bottom);

// Per sheet row, 1 when the row holds a transparent pixel and 0 when it is opaque across the
// whole width; nullptr while that is not known (not loaded, or drawn into since the load).
const uint8_t* klObjectKeyedRows(int index);

// Per sheet row, the columns outside which all its pixels are transparent; nullptr while that
// is not known (as for klObjectKeyedRows).
const platform::RowSpan* klObjectRowSpans(int index);

// The sheet's rows as runs of opaque pixels; empty (null pointers) while that is not known
// (as for klObjectKeyedRows).
platform::RowRuns klObjectRowRuns(int index);

// Per sheet row, its widest run of opaque pixels (the whole row in a sheet without a key);
// nullptr while that is not known (as for klObjectKeyedRows).
const platform::RowSpan* klObjectWidestRuns(int index);

// Something was drawn into the entry's sheet: what was known of its opacity no longer holds.
void klObjectPixelsChanged(int index);

// Moves on whenever the entry's pixels may have changed (loaded, swapped, restored, released,
// drawn into), so that the sprite list can tell a frame that cannot differ from the last.
uint32_t klObjectGeneration(int index);

// The entry's remembered name ("" when free or out of range) and colour key: 0 when the own
// reader made the surface, otherwise the RGB value (red in the low byte) matched for the key.
const char* klObjectName(int index);
uint32_t klObjectColorKey(int index);

// For the display: empties all entries (the first klDrawInit), or drops every surface but
// keeps names and keys (klDrawRelease).
void klObjectTableReset();
void klObjectReleaseSurfaces();
