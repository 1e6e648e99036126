#include "engine/audio/SoundDecoder.h"

#include <SDL_audio.h>
#include <SDL_rwops.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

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
        const uint64_t frames = frames_;
        put(silence.data(), silence.size(), out);
        SDL_AudioStreamFlush(stream_.get());
        take(out);
        const uint64_t wanted = frames * uint64_t(outRate_) / uint64_t(rate_);
        out.resize(std::min<size_t>(out.size(), size_t(wanted) * size_t(outChannels_)));
    }

private:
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

constexpr size_t kMaxArenaBytes = size_t(16) << 20;

struct VorbisClose {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

SoundDecoder::Pcm decodeVorbis(const std::string& bytes, int frequency, int channels, double maxSeconds) {
    // The decoder works in memory of ours: it leaks a little of the heap's on some damaged files, and
    // an arena it cannot outgrow bounds what any file can make it take.
    std::vector<char> arena(size_t(256) << 10);
    std::unique_ptr<stb_vorbis, VorbisClose> vorbis;
    int error = 0;
    for (;;) {
        stb_vorbis_alloc alloc{arena.data(), int(arena.size())};
        vorbis.reset(stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            int(bytes.size()), &error, &alloc));
        if (vorbis || error != VORBIS_outofmem || arena.size() >= kMaxArenaBytes) break;
        arena.resize(arena.size() * 4);
    }
    if (!vorbis)
        throw std::runtime_error("not a readable Ogg Vorbis file (error " + std::to_string(error) + ")");
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.channels < 1 || info.channels > 8 || info.sample_rate < 1000 || info.sample_rate > 384000)
        throw std::runtime_error("an Ogg Vorbis file of " + std::to_string(info.channels) + " channels at " +
                                 std::to_string(info.sample_rate) + " Hz");
    Converter converter(AUDIO_S16SYS, info.channels, int(info.sample_rate), frequency, channels);
    SoundDecoder::Pcm pcm;
    const auto maxFrames = uint64_t(maxSeconds * double(info.sample_rate));
    std::vector<short> block(size_t(4096) * size_t(info.channels));
    uint64_t frames = 0;
    for (;;) {
        const int got = stb_vorbis_get_samples_short_interleaved(vorbis.get(), info.channels, block.data(),
                                                                 int(block.size()));
        if (got <= 0) break;
        const uint64_t kept = std::min<uint64_t>(uint64_t(got), maxFrames - frames);
        converter.put(block.data(), size_t(kept) * size_t(info.channels) * sizeof(short), pcm.samples);
        frames += kept;
        if (frames >= maxFrames) {
            pcm.cut = stb_vorbis_get_samples_short_interleaved(vorbis.get(), info.channels, block.data(),
                                                               int(block.size())) > 0 ||
                      kept < uint64_t(got);
            break;
        }
    }
    converter.finish(pcm.samples);
    return pcm;
}

uint32_t littleEndian32(const std::string& bytes, uint64_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

std::string printable(std::string text) {
    for (char& c : text)
        if (c < ' ' || c > '~') c = '?';
    return text;
}

SoundDecoder::Pcm decodeWav(const std::string& file, int frequency, int channels, double maxSeconds) {
    // SDL takes the data chunk's size as it stands and allocates it whole: one cut short claims no
    // more than it has.
    const SoundDecoder::WavData data = SoundDecoder::wavData(file);
    std::string bytes = file;
    for (int i = 0; i < 4; ++i)
        bytes[data.sizeAt + size_t(i)] = char((data.size >> (8 * i)) & 0xff);
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &spec, &samples, &length) ==
        nullptr)
        throw std::runtime_error(std::string("not a readable WAV file: ") + SDL_GetError());
    const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(samples, &SDL_FreeWAV);
    const size_t frameBytes = size_t(SDL_AUDIO_BITSIZE(spec.format) / 8) * size_t(spec.channels);
    if (frameBytes == 0 || spec.freq <= 0) throw std::runtime_error("a WAV file without samples");
    const auto maxBytes = uint64_t(maxSeconds * double(spec.freq)) * frameBytes;
    SoundDecoder::Pcm pcm;
    pcm.cut = length > maxBytes;
    Converter converter(spec.format, spec.channels, spec.freq, frequency, channels);
    converter.put(samples, size_t(std::min<uint64_t>(length, maxBytes)) / frameBytes * frameBytes,
                  pcm.samples);
    converter.finish(pcm.samples);
    return pcm;
}

} // namespace

SoundDecoder::WavData SoundDecoder::wavData(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        throw std::runtime_error("not a WAV file");
    uint64_t byteRate = 0;
    for (uint64_t pos = 12; pos + 8 <= bytes.size();) {
        const uint64_t size = littleEndian32(bytes, pos + 4);
        const uint64_t left = bytes.size() - (pos + 8);
        if (bytes.compare(pos, 4, "fmt ") == 0 && size >= 16 && left >= 16)
            byteRate = littleEndian32(bytes, pos + 16);
        if (bytes.compare(pos, 4, "data") == 0) {
            if (byteRate == 0) throw std::runtime_error("WAV data before a usable \"fmt \" chunk");
            return {size_t(pos + 4), std::min(size, left), byteRate};
        }
        if (size > left)
            throw std::runtime_error("WAV chunk \"" + printable(bytes.substr(pos, 4)) + "\" at byte " +
                                     std::to_string(pos) + " claims " + std::to_string(size) +
                                     " bytes, the file has " + std::to_string(left) + " left");
        pos += 8 + size + (size & 1u);
    }
    throw std::runtime_error("WAV file without a \"data\" chunk");
}

SoundDecoder::Pcm SoundDecoder::decode(const std::string& bytes, int frequency, int channels,
                                       double maxSeconds) {
    if (bytes.size() > size_t(INT32_MAX)) throw std::runtime_error("too large a sound file");
    if (bytes.compare(0, 4, "OggS") == 0) return decodeVorbis(bytes, frequency, channels, maxSeconds);
    return decodeWav(bytes, frequency, channels, maxSeconds);
}
