// Internal to platform/dshow: one MP3 file decoded by libmpg123, as 44.1 kHz 16-bit stereo
// whatever rate and channels the file holds. The decoder is told to stay quiet: a broken
// frame is skipped as the decoder sees fit, never reported on the player's terminal.
// Not thread-safe: its owner serialises every call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win/win_types.h"

class Mp3Track {
public:
    // The track in the file at pathUtf8; null, with *why set to VFW_E_UNSUPPORTED_STREAM,
    // when libmpg123 finds no MP3 in it or cannot tell its length.
    static std::unique_ptr<Mp3Track> Open(const std::string& pathUtf8, HRESULT* why);
    ~Mp3Track();
    Mp3Track(const Mp3Track&) = delete;
    Mp3Track& operator=(const Mp3Track&) = delete;

    double Seconds() const { return seconds_; }
    // Positions the decoder; the next Read starts there (clamped to the track).
    void SeekTo(double seconds);
    // Fills frames (interleaved stereo) and answers how many it wrote; fewer only at the
    // end of the track.
    int Read(std::int16_t* frames, int count);

private:
    struct Parts;
    explicit Mp3Track(std::unique_ptr<Parts> parts, double seconds);
    std::unique_ptr<Parts> parts_;
    double seconds_;
};
