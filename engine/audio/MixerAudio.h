#pragma once
// Sound through SDL2_mixer: one-shots and sources on free mixer channels, on top of Audio's record.
#include <atomic>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/SoundDecoder.h"

struct Mix_Chunk;

class MixerAudio : public Audio {
public:
    // How a clip's bytes become the mixer's samples: a decoder that stops at a length
    // (SoundDecoder::decode), or none where SDL_mixer decodes each clip whole with decoders of its own
    // (a page's carries them).
    using Decoder = SoundDecoder::Pcm (*)(const std::string& bytes, int frequency, int channels,
                                          double maxSeconds);
    // A MixerAudio on the default audio device when one opens; otherwise one warning naming SDL's
    // error, and the recording Audio, so the game goes on silently. One device is open at a time.
    static std::unique_ptr<Audio> open(Decoder decoder = &SoundDecoder::decode);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    static constexpr int kChannels = 32;

    // Decodes the clips on a thread of its own, the longest first (a piece of music takes the longest
    // and is often the first to play). The decoding begins in the second frame from here, once the
    // first has been drawn: a window's first frame, for which the GL driver may be compiling shaders
    // on the CPU, has the CPU to itself. A play of a clip still being decoded does not wait for it: it
    // starts at the first frame after its decoding ends.
    void decodeAhead(std::span<const AudioClip* const> clips) override;
    // The level, 0 to 1, a channel is turned to (or is turning to, over kRampSeconds).
    float channelLevel(int channel) const;

protected:
    int output(const AudioClip& clip, bool loop, float volume) override;
    void stopOutput(int play) override;
    void applyMix() override;
    void pauseOutput(bool paused) override;
    void holdOutput(bool held) override;
    void update() override;

private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };
    using Chunk = std::unique_ptr<Mix_Chunk, ChunkFree>;

    // A decoded clip and, for each block of kPeakBlock frames, the loudest sample from there to its end.
    struct Sound {
        Chunk chunk;
        std::vector<int> peaks;
    };
    // A clip's sound as decoded, or why there is none.
    struct Decoded {
        Sound sound;
        std::string error;
    };
    struct Channel {
        int play = -1; // the play last started on it (-1: none)
        float volume = 1.0f;
        bool loop = false;
        const Sound* sound = nullptr;
        uint64_t startedAt = 0; // SDL's clock, in ms
        bool holdable = true;   // started outside a hold: a hold stops it
    };
    // A channel's gain as the mixer's thread applies it: it moves towards `target` by at most
    // `step` per sample frame, so a change of level is a ramp, not a step.
    struct Ramp {
        std::atomic<float> target{1.0f};
        std::atomic<float> current{1.0f};
        float step = 1.0f;
    };
    static void applyRamp(int channel, void* stream, int bytes, void* ramp);
    static constexpr int kBufferFrames = 1024;
    static constexpr int kPeakBlock = 512;

    MixerAudio(int frequency, Decoder decoder);
    // A play asked for while its clip was still being decoded ahead.
    struct Waiting {
        int play = -1;
        std::string clip;
        std::string file;
        bool loop = false;
        float volume = 1.0f;
        bool holdable = true;
    };
    // The clip's decoded sound, loaded once; nullptr (after one warning) when it cannot be loaded.
    const Sound* sound(const AudioClip& clip);
    // The clip's sound if it is kept or was decoded ahead (waiting for that decoding and keeping it):
    // null for a clip that stays silent, nothing for a clip neither kept nor decoding.
    std::optional<const Sound*> settled(const std::string& name, const std::string& file);
    // Keeps the clip's decoded sound (or warns once, naming `file`, that it has none).
    const Sound* keep(const std::string& name, const std::string& file, Decoded decoded);
    // Whether the clip is being decoded ahead and is not done yet.
    bool stillDecoding(std::string_view clip) const;
    // Starts the play on a free channel; false when none is free or the mixer refuses.
    bool start(const Sound& sound, int play, bool loop, float volume, bool holdable);
    // Starts the waiting plays whose clips have been decoded meanwhile.
    void startDecodedPlays();
    // Any thread: decodes through the decoder, at most SoundDecoder::kMaxSeconds (a longer file warns);
    // without one, whole through SDL_mixer.
    Decoded decode(const AudioClip& clip);
    static Chunk decodeWhole(const AudioClip& clip, std::string& error);
    Chunk decodeBounded(const AudioClip& clip, std::string& error);
    // The volume, 0 to MIX_MAX_VOLUME, the mix asks of the channel's play.
    int wantedVolume(const Channel& c) const;
    // The loudest sample the channel's play still has to come, at full volume.
    int peakAhead(const Channel& c, uint64_t now) const;
    // Sets the volume of every sounding channel, and of `starting`, which is about to sound.
    void setVolumes(int starting);
    // Whether the channel's play is to be heard now: not held, nor muted music.
    bool audible(const Channel& c) const;
    // Stops the channels that have faded out for a hold or a mute, and lets the others go on.
    void settlePauses();
    // Lets the thread decoding ahead begin now, if it still waits.
    void openDecodingGate();

    std::map<std::string, Sound, std::less<>> sounds_;
    std::map<std::string, std::future<Decoded>, std::less<>> ahead_;
    std::future<void> decodingAhead_; // the thread decoding ahead
    // Frames (update calls) until the thread decoding ahead may begin, which decodingGate_ tells it.
    static constexpr int kFramesBeforeDecoding = 2;
    int framesBeforeDecoding_ = 0;
    std::promise<void> decodingGate_;
    std::vector<Waiting> waiting_;
    std::vector<Channel> channels_;
    std::unique_ptr<Ramp[]> ramps_;
    const int frequency_;
    const Decoder decoder_;
    int nextPlay_ = 0;
    uint64_t pausedAt_ = 0;
};
