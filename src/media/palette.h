// palette.h -- the picture's palette on an 8-bit screen: the sheets' colour table realised
// between the twenty static colours, so that index n on the back surface shows colour n.
#pragma once

#include "media/media_types.h"
#include "platform/system_palette.h"

#include <string>

// The game palette (MgContext::palette): the logical palette realised on an 8-bit screen.
struct MgPalette {
    platform::LogicalPalette logical;
};

// Remembers the path; at 8 bits loads and realises the file's palette. 1 done or not 8 bits;
// 0 when the file cannot be read or is not an 8-bit BMP.
int klDrawLoadPalette(const char* path);

// Loads the remembered palette file again (last step of a display rebuild).
int klDrawReloadPalette();

// Builds the logical palette from a 256-entry colour table and makes it the game palette.
void klDrawMakePalette(const MgColorTableEntry* table);

// Realises an all-black palette once and drops it.
void klDrawFlushPalette();

// Realises the game palette (MgContext::palette) in the picture window's screen: the picture
// window's palette messages at 8 bits. Nothing without a palette.
void klDrawRealizePalette();

// The remembered palette file ("" before the first load).
const std::string& klDrawPaletteFile();

// For the display's first klDrawInit: forgets the palette file.
void klPaletteForgetFile();
