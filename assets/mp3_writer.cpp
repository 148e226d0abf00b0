// LAME encoder calls; an error line names the file that could not be written.
#include "assets/mp3_writer.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <vector>

// Encodes interleaved stereo samples chunk by chunk into a file. The encoder is set up before the
// file is opened, so a rejected setting leaves an existing file alone. Then come the chunks, the
// flush, the tag and the closing, in that order, and the first error skips the remaining encoding.
bool WriteMp3(const std::string& path, const StereoPcm& pcm)
{
    lame_global_flags* lame = lame_init();
    if (!lame) return false;
    lame_set_in_samplerate(lame, kTuneSampleRate);
    lame_set_out_samplerate(lame, kTuneSampleRate);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "w+b");  // the tag writer reads the file back
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        lame_close(lame);
        return false;
    }
    const int chunk = 8192;
    // LAME's worst case for a chunk: 1.25 * 8192 + 7200 = 17440 bytes.
    std::vector<unsigned char> out(static_cast<size_t>(1.25 * chunk + 7200));
    bool ok = true;
    std::vector<short> samples(pcm.samples.begin(), pcm.samples.end());
    for (int frame = 0; frame < pcm.Frames() && ok; frame += chunk) {
        int n = std::min(chunk, pcm.Frames() - frame);
        int bytes = lame_encode_buffer_interleaved(lame, samples.data() + 2 * static_cast<size_t>(frame), n,
                                                   out.data(), static_cast<int>(out.size()));
        // 0 bytes is normal, as LAME holds samples back; negative values are errors.
        ok = bytes >= 0 && std::fwrite(out.data(), 1, bytes, file) == static_cast<size_t>(bytes);
    }
    if (ok) {
        int bytes = lame_encode_flush(lame, out.data(), static_cast<int>(out.size()));
        ok = bytes >= 0 && std::fwrite(out.data(), 1, bytes, file) == static_cast<size_t>(bytes);
    }
    // Needs the encoder and the file both still open.
    if (ok) lame_mp3_tags_fid(lame, file);  // rewrites the first frame with the gapless info
    lame_close(lame);
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}
