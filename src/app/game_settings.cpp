/*
 * Loads and saves the player's settings as short texts in the profile store. Loading starts from
 * the defaults and replaces what the store returns; without a store the defaults stand, and saving
 * reports false.
 */
#include "app/game_settings.h"

#include "app/picture_scale.h"
#include "platform/profile_store.h"

#include <string>

namespace {

constexpr const char* kSection = "settings";
constexpr const char* kScaleKey = "scale";
constexpr const char* kSoundKey = "sound";

// A whole number of one or two digits, as the game writes it; anything else is not a scale.
int readScale(const std::string& text)
{
    // At most two characters keeps the value at 99 or less, so the sum below can't overflow.
    if (text.empty() || text.size() > 2)
        return 0;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return mgValidScale(value);
}

} // namespace

MgGameSettings mgLoadGameSettings()
{
    MgGameSettings settings;
    platform::ProfileStore* store = platform::profileStore();
    if (!store)
        return settings;
    std::string text;
    if (store->readSettings(kSection, kScaleKey, &text))
        settings.scale = readScale(text);
    // Only the exact text "off" silences the game; a damaged value leaves sound on.
    if (store->readSettings(kSection, kSoundKey, &text))
        settings.soundOn = text != "off";
    return settings;
}

bool mgSaveGameSettings(const MgGameSettings& settings)
{
    platform::ProfileStore* store = platform::profileStore();
    if (!store)
        return false;
    // A scale not chosen yet (0) is skipped and counts as saved, leaving any stored one as it was.
    const bool scaleSaved =
        mgValidScale(settings.scale) == 0 ||
        store->writeSettings(kSection, kScaleKey, std::to_string(settings.scale));
    // Written before the results are combined, so a failed scale write doesn't skip the sound.
    const bool soundSaved = store->writeSettings(kSection, kSoundKey, settings.soundOn ? "on" : "off");
    return scaleSaved && soundSaved;
}
