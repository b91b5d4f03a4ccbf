#include "media/draw_init.h"

#include "media/bitmap_object.h"
#include "media/display.h"
#include "media/palette.h"

namespace {

// Set by the first successful klDrawInit and never cleared: rebuilds keep the bitmap object
// names and the palette file.
bool g_initialised = false;

} // namespace

int klDrawInit(int width, int height, int /*depth: the window display uses the screen's*/)
{
    if (klDrawDevice())
        klDrawRelease();
    if (!g_initialised) {
        klObjectTableReset();
        klPaletteForgetFile();
    }
    if (!klDrawOpenSurfaces(width, height, g_initialised))
        return 0;
    g_initialised = true;
    return 1;
}

int klDrawRelease()
{
    klObjectReleaseSurfaces();
    klDrawCloseSurfaces();
    return 1;
}

void klDrawResetForTesting()
{
    klDrawRelease();
    g_initialised = false;
}
