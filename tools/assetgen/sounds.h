// sounds.h -- the five sounds of the game: the announcer's "Ready" and "Go!" (speech from
// espeak-ng, then our own processing), the bull's bellow, the comic plop and the looping
// country tune (both synthesised here). Writes them as 8-bit mono 22050 Hz WAV files and
// checks them, the music's loop joint included.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct SoundFile {
    std::string file;   // name under resources/assets
    std::vector<float> samples;
    bool loops;         // played looping: its end must run into its start without a click
    std::string what;   // one line for the report
};

std::vector<SoundFile> makeSounds(std::vector<std::string>& problems);

// Writes, reads back and checks each sound.
void writeSounds(const std::vector<SoundFile>& sounds, const std::string& dir, std::vector<std::string>& problems);

// The music (also used by the loop check).
std::vector<float> makeCountryTune();

// How ordinary the join of a looping sound is: the share of the sound's own neighbouring
// sample steps that are at least as big as the step from its last sample to its first.
// A click is a step bigger than nearly all others (a share near 0).
double loopJoinShare(const std::vector<float>& samples);

} // namespace assetgen
