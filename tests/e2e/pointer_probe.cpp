// pointer_probe -- which pointer a player sees: the system's, as the X server shows it
// (XFixes gives the cursor image in force, a blank one where the game hides it), and the
// game's own, as drawn into a screenshot of the window.
//   pointer_probe system                          -- prints "shown" or "hidden"
//   pointer_probe game SHOT.png PARTS.bmp X Y     -- prints "drawn" when every pixel of the
//                                                   game's pointer icon that falls in the
//                                                   picture is there with its top-left corner
//                                                   at picture pixel (X, Y), else "absent"
// SHOT.png is the window's client area: the 36-pixel toolbar, then the 400 x 300 picture.
// Exits 0 when it could tell, 2 on bad arguments or no display.
#include <QImage>
#include <QString>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kToolBarHeight = 36;
constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 300;
// The pointer icon on the parts sheet (the one shown while no button is held).
constexpr int kIconLeft = 0;
constexpr int kIconTop = 483;
constexpr int kIconSize = 16;

int SystemPointer()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    bool shown = false;
    if (image) {
        for (int i = 0; i < int(image->width) * int(image->height); ++i)
            shown = shown || (image->pixels[i] >> 24) != 0;
        XFree(image);
    }
    XCloseDisplay(display);
    std::puts(shown ? "shown" : "hidden");
    return 0;
}

int GamePointer(const char* shotPath, const char* partsPath, int x, int y)
{
    const QImage shot = QImage(QString::fromLocal8Bit(shotPath)).convertToFormat(QImage::Format_RGB32);
    const QImage parts(QString::fromLocal8Bit(partsPath));
    if (shot.width() < kPictureWidth || shot.height() < kToolBarHeight + kPictureHeight
        || parts.format() != QImage::Format_Indexed8)
        return 2;
    int compared = 0;
    bool drawn = true;
    for (int dy = 0; dy < kIconSize; ++dy) {
        for (int dx = 0; dx < kIconSize; ++dx) {
            const int index = parts.pixelIndex(kIconLeft + dx, kIconTop + dy);
            const int px = x + dx, py = y + dy;
            if (index == 0 || px < 0 || py < 0 || px >= kPictureWidth || py >= kPictureHeight)
                continue; // transparent, or cut off at the picture's edge
            // The game keeps an opaque black apart from the transparent one as 1, 1, 1.
            QRgb want = parts.color(index) | 0xFF000000u;
            if (want == 0xFF000000u)
                want = 0xFF010101u;
            ++compared;
            drawn = drawn && (shot.pixel(px, kToolBarHeight + py) | 0xFF000000u) == want;
        }
    }
    std::printf("%s (%d pixels)\n", compared > 0 && drawn ? "drawn" : "absent", compared);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "system") == 0)
        return SystemPointer();
    if (argc == 6 && std::strcmp(argv[1], "game") == 0)
        return GamePointer(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    std::fprintf(stderr, "usage: pointer_probe system | game SHOT.png PARTS.bmp X Y\n");
    return 2;
}
