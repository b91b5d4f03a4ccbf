#include "game/setup.h"

#include "framework/mg_host.h"
#include "framework/mg_services.h"
#include "game/background_task.h"
#include "game/bull_task.h"
#include "game/cursor_task.h"
#include "game/main_task.h"
#include "game/rodeo_state.h"
#include "game/time_digits.h"
#include "game/timer_task.h"
#include "media/bitmap_object.h"
#include "media/media_types.h"
#include "media/palette.h"
#include "media/sound.h"
#include "media/sprite.h"

namespace {

// The permanent sprites: priority (larger is drawn later, on top), source on the sheet,
// position, visible at start.
struct PermanentSprite {
    uint32_t priority;
    platform::Rect source;
    int x, y;
    bool visible;
};

constexpr PermanentSprite kTitlePicture = {9001, kPictureRect, 0, 0, true}; // the whole picture
constexpr PermanentSprite kLocationCaption = {8001, {152, 483, 268, 499}, 276, 279, true};
constexpr PermanentSprite kRider = {31, {0, 0, 71, 120}, 175, 80, true};
constexpr PermanentSprite kCaption = {6001, {0, 369, 364, 425}, 0, 0, false};
constexpr PermanentSprite kRopeDot = {30, {94, 1302, 97, 1305}, 0, 0, false};
constexpr PermanentSprite kBigDigit = {8001, DigitSource(kBigDigits, 0), 76, 1, true};
constexpr PermanentSprite kPoint = {8001, {270, 339, 278, 368}, 178, 8, true};
constexpr PermanentSprite kSmallDigit = {8001, DigitSource(kSmallDigits, 0), 186, 8, true};
constexpr PermanentSprite kSecondsLabel = {8001, {278, 339, 334, 368}, 267, 8, true};

SpriteNode* MakeSprite(const PermanentSprite& sprite, int sheet, int shiftX = 0)
{
    return klSpriteAddPlain(sprite.priority, sheet, sprite.source, sprite.x + shiftX, sprite.y,
                         sprite.visible);
}

// The order matters: among equal priorities a later sprite is drawn below an earlier one.
void MakePermanentSprites()
{
    RodeoState& r = g_rodeo;
    r.titleSprite = MakeSprite(kTitlePicture, r.partsSheet);
    r.locationSprite = MakeSprite(kLocationCaption, r.partsSheet);
    r.riderSprite = MakeSprite(kRider, r.riderSheet);
    r.captionSprite = MakeSprite(kCaption, r.partsSheet);
    for (SpriteNode*& dot : r.ropeDots)
        dot = MakeSprite(kRopeDot, r.bullSheet);
    for (int i = 0; i < kDigitCount; ++i)
        r.bigDigits[i] = MakeSprite(kBigDigit, r.partsSheet, kBigDigits.pitch * i);
    r.pointSprite = MakeSprite(kPoint, r.partsSheet);
    for (int i = 0; i < kDigitCount; ++i)
        r.smallDigits[i] = MakeSprite(kSmallDigit, r.partsSheet, kSmallDigits.pitch * i);
    r.secondsSprite = MakeSprite(kSecondsLabel, r.partsSheet);
}

// A sheet the archive does not hold cannot be drawn: the same end as an unreadable one.
int LoadSheet(const char* name)
{
    CMgHost* host = mgGetHost();
    const char* path = host != nullptr ? host->FindAsset(name) : nullptr;
    if (path == nullptr) {
        mgDebugPrint("load %s: not in the archive\n", name);
        return mgErrorReport("LoadGameAssets", "sprite sheet not found");
    }
    return klLoadObject(path);
}

// A missing sound only makes the game quieter.
int LoadSound(const char* name)
{
    CMgHost* host = mgGetHost();
    const char* path = host != nullptr ? host->FindAsset(name) : nullptr;
    if (path == nullptr) {
        mgDebugPrint("load %s: not in the archive\n", name);
        return kNoSound;
    }
    return klSoundLoadObject(path);
}

} // namespace

int LoadGameAssets()
{
    CMgHost* host = mgGetHost();
    const char* palettePath = host != nullptr ? host->FindAsset("bg.bmp") : nullptr;
    int ok = palettePath != nullptr && klDrawLoadPalette(palettePath) ? 1 : 0;

    // Every load runs even after a failure, as the designed order asks.
    struct SheetLoad {
        const char* name;
        int RodeoState::*handle;
    };
    constexpr SheetLoad kSheets[] = {
        {"bg.bmp", &RodeoState::bgSheet},
        {"miron.bmp", &RodeoState::riderSheet},
        {"cow.bmp", &RodeoState::bullSheet},
        {"parts.bmp", &RodeoState::partsSheet},
    };
    for (const SheetLoad& sheet : kSheets) {
        g_rodeo.*sheet.handle = LoadSheet(sheet.name);
        if (g_rodeo.*sheet.handle == 0)
            ok = 0;
    }

    g_rodeo.bgmSound = LoadSound("bgm.wav");
    g_rodeo.puSound = LoadSound("pu.wav");
    g_rodeo.readySound = LoadSound("ready.wav");
    g_rodeo.goSound = LoadSound("go.wav");
    g_rodeo.bellowSound = LoadSound("cow1.wav");
    return ok;
}

void SetUpGame()
{
    if (!LoadGameAssets())
        return;
    CreateMainTask();
    MakePermanentSprites();
    CreateBullTask();
    CreateBackgroundTask();
    CreateTimerTask();
    CreateCursorTask();
}
