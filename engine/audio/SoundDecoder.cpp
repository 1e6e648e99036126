/*
 * Turns a whole sound file held in memory into interleaved 16-bit samples at the rate and channel
 * count the caller asks for. The first four bytes pick the path: "OggS" goes to libvorbisfile,
 * anything else is read as WAV. Both paths check the file's format before building a Converter for
 * it, put in no more than the allowed length, and finish the Converter once to get the tail out.
 * Failures to open, parse or convert leave as std::runtime_error, and the libraries' handles sit
 * in owners that release them on that way out too.
 */
#include "engine/audio/SoundDecoder.h"

#include "engine/audio/WavHeader.h"

#include <SDL_audio.h>
#include <SDL_rwops.h>

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

struct StreamFree {
    void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};
using Stream = std::unique_ptr<SDL_AudioStream, StreamFree>;

// Converts blocks of samples in one format into interleaved 16-bit samples in the mixer's.
class Converter {
public:
    Converter(SDL_AudioFormat format, int channels, int rate, int outRate, int outChannels)
        : stream_(
              SDL_NewAudioStream(format, Uint8(channels), rate, AUDIO_S16SYS, Uint8(outChannels), outRate)),
          frameBytes_(size_t(SDL_AUDIO_BITSIZE(format) / 8) * size_t(channels)), rate_(rate),
          outRate_(outRate), outChannels_(outChannels) {
        if (!stream_) throw std::runtime_error(std::string("cannot convert its samples: ") + SDL_GetError());
    }
    // `bytes` must be whole frames, since frames_ counts input frames at the file's rate and
    // finish() works out the final length from it.
    void put(const void* data, size_t bytes, std::vector<int16_t>& out) {
        if (SDL_AudioStreamPut(stream_.get(), data, int(bytes)) != 0)
            throw std::runtime_error(std::string("cannot convert its samples: ") + SDL_GetError());
        frames_ += bytes / frameBytes_;
        take(out);
    }
    // SDL's resampler keeps back the last few frames even when flushed: silence after the end pushes
    // them out, and the output is cut to the length the input has at the new rate.
    void finish(std::vector<int16_t>& out) {
        const std::vector<Uint8> silence(frameBytes_ * 4096, 0);
        // Taken before the silence goes in, because put() counts the silence as well.
        const uint64_t frames = frames_;
        put(silence.data(), silence.size(), out);
        SDL_AudioStreamFlush(stream_.get());
        take(out);
        // For example, 22050 frames at 22050 Hz going to 44100 Hz give 44100 frames, or 88200
        // samples in stereo. The min below only lets the resize shorten: a larger size would pad
        // the sound with zeros.
        const uint64_t wanted = frames * uint64_t(outRate_) / uint64_t(rate_);
        out.resize(std::min<size_t>(out.size(), size_t(wanted) * size_t(outChannels_)));
    }

private:
    // Appends all that the stream has ready. SDL counts in bytes and `out` in samples, so `out` is
    // first grown to what is available and then cut to what was really delivered; an error (-1)
    // adds nothing and ends the loop.
    void take(std::vector<int16_t>& out) {
        for (int available = SDL_AudioStreamAvailable(stream_.get()); available > 0;
             available = SDL_AudioStreamAvailable(stream_.get())) {
            const size_t at = out.size();
            out.resize(at + size_t(available) / sizeof(int16_t));
            const int got = SDL_AudioStreamGet(stream_.get(), out.data() + at, available);
            out.resize(at + size_t(std::max(got, 0)) / sizeof(int16_t));
            if (got <= 0) break;
        }
    }
    Stream stream_;
    size_t frameBytes_;
    int rate_;
    int outRate_;
    int outChannels_;
    uint64_t frames_ = 0;
};

// SDL's converter works out its buffers from the rates: a rate of millions of samples a second makes
// it ask for a negative size.
void checkFormat(const char* kind, int channels, int64_t rate) {
    // The limits also keep the later narrowing of the channel count to Uint8 and of the rate to
    // int lossless.
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000)
        throw std::runtime_error(std::string(kind) + " file of " + std::to_string(channels) +
                                 " channels at " + std::to_string(rate) + " Hz");
}

// Feeds interleaved 16-bit frames of the file's format to `converter` until the decoder has no more or
// `maxFrames` are in; true when the file held more.
template <class Read>
bool decodeFrames(Converter& converter, int channels, uint64_t maxFrames, std::vector<int16_t>& out,
                  Read read) {
    std::vector<int16_t> block(size_t(4096) * size_t(channels));
    for (uint64_t frames = 0;;) {
        const int got = read(block.data(), int(block.size() / size_t(channels)));
        if (got <= 0) return false;
        const uint64_t kept = std::min<uint64_t>(uint64_t(got), maxFrames - frames);
        converter.put(block.data(), size_t(kept) * size_t(channels) * sizeof(int16_t), out);
        frames += kept;
        // At the limit, either part of this block was dropped or one more frame is asked for to
        // see whether the file goes on. With a limit of 10000 and full blocks of 4096, the third
        // block keeps 1808 frames and drops 2288, so the answer is true.
        if (frames >= maxFrames) return kept < uint64_t(got) || read(block.data(), 1) > 0;
    }
}

// libvorbisfile reading from the bytes in memory.
struct Memory {
    // Only a reference, so the string must outlive the decoding. `at` stays within 0 to
    // bytes.size(), which the subtraction in readMemory relies on.
    const std::string& bytes;
    size_t at = 0;
};
size_t readMemory(void* into, size_t size, size_t count, void* source) {
    Memory& m = *static_cast<Memory*>(source);
    const size_t bytes = std::min(size * count, m.bytes.size() - m.at);
    std::copy_n(m.bytes.data() + m.at, bytes, static_cast<char*>(into));
    m.at += bytes;
    // Like fread, the result counts whole items, not bytes; 0 at the end of the data.
    return size == 0 ? 0 : bytes / size;
}
int seekMemory(void* source, ogg_int64_t offset, int whence) {
    Memory& m = *static_cast<Memory*>(source);
    const int64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? int64_t(m.at)
                                              : int64_t(m.bytes.size());
    // Compares the offset with the room on either side instead of adding first, so a huge offset
    // cannot overflow. With 100 bytes and `at` 40, SEEK_CUR accepts -40 to 60.
    if (offset < -base || offset > int64_t(m.bytes.size()) - base) return -1;
    m.at = size_t(base + offset);
    return 0;
}
long tellMemory(void* source) {
    return long(static_cast<Memory*>(source)->at);
}

SoundDecoder::Pcm decodeVorbis(const std::string& bytes, int frequency, int channels, double maxSeconds) {
    Memory memory{bytes};
    OggVorbis_File file{};
    const ov_callbacks callbacks{&readMemory, &seekMemory, nullptr, &tellMemory};
    if (const int error = ov_open_callbacks(&memory, &file, nullptr, 0, callbacks); error != 0)
        throw std::runtime_error("not a readable Ogg Vorbis file (error " + std::to_string(error) + ")");
    // Made only after a successful open, as libvorbisfile cleans up after a failed one itself. It
    // is declared after `memory` and `file`, so it is cleared while both still exist.
    const std::unique_ptr<OggVorbis_File, decltype(&ov_clear)> open(&file, &ov_clear);
    const vorbis_info* const info = ov_info(&file, -1);
    if (info == nullptr) throw std::runtime_error("an Ogg Vorbis file without a stream");
    const int fileChannels = info->channels;
    const long rate = info->rate;
    checkFormat("an Ogg Vorbis", fileChannels, rate);
    Converter converter(AUDIO_S16SYS, fileChannels, int(rate), frequency, channels);
    SoundDecoder::Pcm pcm;
    // The limit is in frames at the file's own rate, before conversion: 600 seconds at 44100 Hz
    // are 26460000 frames.
    pcm.cut = decodeFrames(converter, fileChannels, uint64_t(maxSeconds * double(rate)), pcm.samples,
                           [&](int16_t* into, int frames) {
                               // A chained stream that changes its format ends the sound there.
                               int section = 0;
                               for (;;) {
                                   const long got = ov_read(&file, reinterpret_cast<char*>(into),
                                                            frames * fileChannels * 2,
                                                            SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
                                   // A hole is a gap in the data with more to come, so reading
                                   // goes on. The end (0) and the other errors end the sound,
                                   // keeping what was decoded so far.
                                   if (got == OV_HOLE) continue;
                                   if (got <= 0) return 0;
                                   const vorbis_info* const now = ov_info(&file, section);
                                   if (now == nullptr || now->channels != fileChannels || now->rate != rate)
                                       return 0;
                                   return int(got / (2 * fileChannels));
                               }
                           });
    converter.finish(pcm.samples);
    return pcm;
}

SoundDecoder::Pcm decodeWav(const std::string& file, int frequency, int channels, double maxSeconds) {
    // SDL takes the data chunk's size as it stands and allocates it whole: one cut short claims no
    // more than it has.
    const WavHeader data = WavHeader::read(file);
    // A copy, because the size field is patched below and the caller's string is const.
    std::string bytes = file;
    // Lowest byte first, as RIFF stores it: a chunk that claims 1000000 bytes but has 500 gets F4
    // 01 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[data.sizeAt + size_t(i)] = char((data.size >> (8 * i)) & 0xff);
    SDL_AudioSpec wav{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // The 1 has SDL close the reader itself. The samples come back in a buffer of SDL's own, which
    // SDL_FreeWAV must release.
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &wav, &samples, &length) ==
        nullptr)
        throw std::runtime_error(std::string("not a readable WAV file: ") + SDL_GetError());
    const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(samples, &SDL_FreeWAV);
    const size_t frameBytes = size_t(SDL_AUDIO_BITSIZE(wav.format) / 8) * size_t(wav.channels);
    checkFormat("a WAV", wav.channels, wav.freq);
    if (frameBytes == 0) throw std::runtime_error("a WAV file without samples");
    const auto maxBytes = uint64_t(maxSeconds * double(wav.freq)) * frameBytes;
    SoundDecoder::Pcm pcm;
    pcm.cut = length > maxBytes;
    Converter converter(wav.format, wav.channels, wav.freq, frequency, channels);
    // Rounds down to whole frames, as put() needs: 1003 bytes of 4-byte frames become 1000.
    converter.put(samples, size_t(std::min<uint64_t>(length, maxBytes)) / frameBytes * frameBytes,
                  pcm.samples);
    converter.finish(pcm.samples);
    return pcm;
}

} // namespace

SoundDecoder::Pcm SoundDecoder::decode(const std::string& bytes, int frequency, int channels,
                                       double maxSeconds) {
    // SDL's and the converter's sizes are int, so this bound is what makes the casts in decodeWav
    // hold.
    if (bytes.size() > size_t(INT32_MAX)) throw std::runtime_error("too large a sound file");
    // A string shorter than four bytes, even an empty one, simply compares unequal and is turned
    // down as a WAV file.
    if (bytes.compare(0, 4, "OggS") == 0) return decodeVorbis(bytes, frequency, channels, maxSeconds);
    return decodeWav(bytes, frequency, channels, maxSeconds);
}
