// MP3 encoding of the tune with LAME (constant bit rate, with the LAME tag that lets
// decoders drop the coder's delay and padding).
#pragma once

#include <string>

#include "assets/tune_synth.h"

bool WriteMp3(const std::string& path, const StereoPcm& pcm);
