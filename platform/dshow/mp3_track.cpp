// The MP3 track on libmpg123: the decoder gives 16-bit samples at the file's rate and
// channel count, SDL's audio stream turns them into the output's 44.1 kHz stereo.
#include "platform/dshow/internal/mp3_track.h"

#include <SDL.h>
#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/dshow/dshow.h"
#include "platform/dshow/internal/audio_output.h"

namespace {

// The file read through a buffer of our own. Reading the descriptor itself, libmpg123's
// length scan makes a read of four header bytes and a seek for every frame: thousands of
// system calls on the main thread before the game's first frame.
struct BufferedFile {
    int fd = -1;
    off_t size = 0;
    off_t position = 0;  // where the decoder reads next
    off_t bufferStart = 0;
    std::size_t bufferLength = 0;
    unsigned char buffer[64 * 1024];

    ~BufferedFile()
    {
        if (fd >= 0) close(fd);
    }
};

mpg123_ssize_t ReadBuffered(void* handle, void* out, size_t count)
{
    auto* f = static_cast<BufferedFile*>(handle);
    size_t done = 0;
    while (done < count) {
        if (f->position < f->bufferStart ||
            f->position >= f->bufferStart + static_cast<off_t>(f->bufferLength)) {
            ssize_t got;
            do got = pread(f->fd, f->buffer, sizeof f->buffer, f->position);
            while (got < 0 && errno == EINTR);
            if (got < 0) return done > 0 ? static_cast<mpg123_ssize_t>(done) : -1;
            if (got == 0) break;
            f->bufferStart = f->position;
            f->bufferLength = static_cast<std::size_t>(got);
        }
        const std::size_t offset = static_cast<std::size_t>(f->position - f->bufferStart);
        const std::size_t n = std::min(count - done, f->bufferLength - offset);
        std::memcpy(static_cast<unsigned char*>(out) + done, f->buffer + offset, n);
        done += n;
        f->position += static_cast<off_t>(n);
    }
    return static_cast<mpg123_ssize_t>(done);
}

off_t SeekBuffered(void* handle, off_t offset, int whence)
{
    auto* f = static_cast<BufferedFile*>(handle);
    const off_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? f->position
                       : whence == SEEK_END ? f->size
                                            : -1;
    if (base < 0 || base + offset < 0) return -1;
    return f->position = base + offset;
}

// A regular file only: anything else (a FIFO put in its place since the caller looked)
// could block the open or the scan.
std::unique_ptr<BufferedFile> OpenBuffered(const std::string& path)
{
    auto f = std::make_unique<BufferedFile>();
    f->fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info;
    if (f->fd < 0 || fstat(f->fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    f->size = info.st_size;
    return f;
}

bool LibraryReady()
{
    // A no-op in current libmpg123 and required by older ones, once per process.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

}  // namespace

struct Mp3Track::Parts {
    std::unique_ptr<BufferedFile> file;  // outlives the decoder, which reads it to the end
    mpg123_handle* decoder = nullptr;
    SDL_AudioStream* converter = nullptr;
    long rate = 0;
    int channels = 0;
    bool decoderDone = false;
    std::int16_t decoded[4096];

    ~Parts()
    {
        if (converter) SDL_FreeAudioStream(converter);
        if (decoder) {
            mpg123_close(decoder);
            mpg123_delete(decoder);
        }
    }
};

std::unique_ptr<Mp3Track> Mp3Track::Open(const std::string& pathUtf8, HRESULT* why)
{
    *why = VFW_E_UNSUPPORTED_STREAM;
    if (!LibraryReady()) return nullptr;
    auto parts = std::make_unique<Parts>();
    int error = MPG123_OK;
    parts->decoder = mpg123_new(nullptr, &error);
    if (!parts->decoder) return nullptr;
    // Quiet: a damaged frame is the file's business, and the terminal belongs to the player.
    mpg123_param(parts->decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    mpg123_format_none(parts->decoder);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(parts->decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    parts->file = OpenBuffered(pathUtf8);
    if (!parts->file ||
        mpg123_replace_reader_handle(parts->decoder, ReadBuffered, SeekBuffered, nullptr) != MPG123_OK ||
        mpg123_open_handle(parts->decoder, parts->file.get()) != MPG123_OK)
        return nullptr;
    int encoding = 0;
    if (mpg123_getformat(parts->decoder, &parts->rate, &parts->channels, &encoding) != MPG123_OK)
        return nullptr;
    // The exact length needs the whole file read once; a local file of a few megabytes
    // takes milliseconds, and seeking is exact afterwards.
    mpg123_scan(parts->decoder);
    const off_t samples = mpg123_length(parts->decoder);
    if (samples <= 0 || parts->rate <= 0) return nullptr;
    parts->converter =
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(parts->channels), static_cast<int>(parts->rate),
                           AUDIO_S16SYS, kOutputChannels, kOutputRate);
    if (!parts->converter) return nullptr;
    const double seconds = static_cast<double>(samples) / static_cast<double>(parts->rate);
    *why = S_OK;
    return std::unique_ptr<Mp3Track>(new Mp3Track(std::move(parts), seconds));
}

Mp3Track::Mp3Track(std::unique_ptr<Parts> parts, double seconds) : parts_(std::move(parts)), seconds_(seconds)
{
}

Mp3Track::~Mp3Track() = default;

void Mp3Track::SeekTo(double seconds)
{
    seconds = std::clamp(seconds, 0.0, seconds_);
    mpg123_seek(parts_->decoder, static_cast<off_t>(seconds * static_cast<double>(parts_->rate)), SEEK_SET);
    SDL_AudioStreamClear(parts_->converter);
    parts_->decoderDone = false;
}

int Mp3Track::Read(std::int16_t* frames, int count)
{
    const int wanted = count * kOutputChannels * static_cast<int>(sizeof(std::int16_t));
    while (SDL_AudioStreamAvailable(parts_->converter) < wanted && !parts_->decoderDone) {
        size_t bytes = 0;
        const int result = mpg123_read(parts_->decoder, reinterpret_cast<unsigned char*>(parts_->decoded),
                                       sizeof parts_->decoded, &bytes);
        if (bytes > 0) SDL_AudioStreamPut(parts_->converter, parts_->decoded, static_cast<int>(bytes));
        // A damaged frame is skipped by the decoder itself; anything else it cannot go on
        // from ends the track here, as its end does.
        if (result == MPG123_DONE || (result != MPG123_OK && result != MPG123_NEW_FORMAT && bytes == 0)) {
            parts_->decoderDone = true;
            SDL_AudioStreamFlush(parts_->converter);
        }
    }
    const int got = SDL_AudioStreamGet(parts_->converter, frames, wanted);
    return got > 0 ? got / (kOutputChannels * static_cast<int>(sizeof(std::int16_t))) : 0;
}
