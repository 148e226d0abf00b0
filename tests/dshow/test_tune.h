// A short tune for the music tests: a steady sine tone encoded as MP3, the format the
// game ships, so the tests decode what the game decodes.
#pragma once

#include <filesystem>
#include <initializer_list>

namespace dshow_test {

// Mono 44.1 kHz; amplitude in 16-bit sample units. False when the encoder fails.
bool WriteToneMp3(const std::filesystem::path& path, double seconds, int amplitude = 12000);
// The tone in steps of a second, each at its amplitude: where a track is heard to be.
bool WriteStepsMp3(const std::filesystem::path& path, std::initializer_list<int> amplitudes);

}  // namespace dshow_test
