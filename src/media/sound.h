// sound.h -- sound objects: whole WAV files in buffers, named by index 0..99, played from
// their first sample once or looping. Without a sound device everything here is silent.
#pragma once

inline constexpr int kSoundObjectCount = 100;

// Opens the sound device and empties the table; 1, or 0 when there is no device.
int klSoundInit();

// Loads a sound into the first free entry; its index, or 0 when silent or after a fatal report.
int klSoundLoadObject(const char* name);

// Plays from the first sample; loops until stopped when loop is non-zero.
void klSoundPlay(int index, int loop);

// Stops and rewinds.
void klSoundStop(int index);

// Once a tick, after the tasks: lets the device stop its work while no sound plays (a play
// wakes it).
void klSoundRest();

// Stops and releases every sound and the device. Returns 1.
int klSoundRelease();
