// What the music tests listen with: SDL's "disk" audio driver writes the device's output
// (44.1 kHz, 16-bit, stereo) to a file in real time, a buffer at a time, so a test can read
// back what was heard when. The file is begun anew each time the device opens, and stops
// growing while it is closed: a silent graph holds no device.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dshow/internal/audio_output.h"
#include "tests/support/scratch_dir.h"

namespace dshow_test {

constexpr int kRate = 44100;
constexpr int kBytesPerFrame = 4;  // two 16-bit channels

// Points the audio layer at the disk driver; every device opened afterwards writes to file(),
// in a scratch directory of its own that the test may put its tunes into too.
class DiskAudio {
public:
    explicit DiskAudio(const std::string& label) : dir_("dshow-" + label), file_(dir_ / "heard.raw")
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    }

    // The graphs are gone by now: the next test's device must not be this one.
    ~DiskAudio() { WaitForIdleOutput(); }

    const std::filesystem::path& dir() const { return dir_.path(); }
    const std::filesystem::path& file() const { return file_; }

    // Frames written so far (the file grows in real time while the device is open).
    long Frames() const
    {
        std::error_code error;
        const auto bytes = std::filesystem::file_size(file_, error);
        return error ? 0 : static_cast<long>(bytes / kBytesPerFrame);
    }

    // Waits until the device has written `frames` more frames than now; false on time-out.
    bool Advance(double seconds) const
    {
        const long target = Frames() + static_cast<long>(seconds * kRate);
        const auto limit = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(static_cast<int>(seconds * 1000) + 3000);
        while (Frames() < target) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Whether the device stays closed: the file does not grow over a buffer and a half.
    bool StaysClosed() const
    {
        const long before = Frames();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        return Frames() == before;
    }

    // Waits until the device writes again (it opened, or it goes on); false on time-out.
    bool Opens() const
    {
        const long before = Frames();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (Frames() == before) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Largest absolute sample in frames [from, to) of what was heard.
    int Peak(long from, long to) const
    {
        std::ifstream in(file_, std::ios::binary);
        in.seekg(from * kBytesPerFrame);
        std::vector<std::int16_t> samples(static_cast<size_t>(to - from) * 2);
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        samples.resize(static_cast<size_t>(in.gcount() / 2));
        int peak = 0;
        for (auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak;
    }

private:
    ScratchDir dir_;
    std::filesystem::path file_;
};

}  // namespace dshow_test
