// game_settings.h -- the player's own settings: the picture's scale in a window and the sound
// switch. Kept in the profile store's settings file, never in the sealed record; read once at
// start and written whenever one changes. A value that is missing or not one the game writes
// reads as its default: scale 0 (never chosen: the first-start rule picks it), sound on.
#pragma once

struct MgGameSettings {
    int scale = 0;       // device pixels per picture pixel; 0 not chosen yet
    bool soundOn = true;
    friend bool operator==(const MgGameSettings&, const MgGameSettings&) = default;
};

MgGameSettings mgLoadGameSettings();
// False when the store did not take them (they stay as they were there).
bool mgSaveGameSettings(const MgGameSettings& settings);
