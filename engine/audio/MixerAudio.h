#pragma once
// Sound through SDL2_mixer: one-shots and sources on free mixer channels, on top of Audio's record.
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;

class MixerAudio : public Audio {
public:
    // A MixerAudio on the default audio device when one opens; otherwise one warning naming SDL's
    // error, and the recording Audio, so the game goes on silently. One device is open at a time.
    static std::unique_ptr<Audio> open();
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    static constexpr int kChannels = 32;

    // Decodes the clips on a thread of its own, the longest first (a piece of music takes the longest
    // and is often the first to play); a clip's first play waits for its own result only.
    void decodeAhead(std::span<const AudioClip* const> clips) override;

protected:
    int output(const AudioClip& clip, bool loop, float volume) override;
    void stopOutput(int play) override;
    void applyMix() override;
    void pauseOutput(bool paused) override;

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
    };
    static constexpr int kBufferFrames = 1024;
    static constexpr int kPeakBlock = 512;

    explicit MixerAudio(int frequency);
    // The clip's decoded sound, loaded once; nullptr (after one warning) when it cannot be loaded.
    const Sound* sound(const AudioClip& clip);
    // Any thread: SDL_mixer's decoders are set up as they are first used, so one clip decodes at a time.
    Decoded decode(const AudioClip& clip);
    // The volume, 0 to MIX_MAX_VOLUME, the mix asks of the channel's play.
    int wantedVolume(const Channel& c) const;
    // The loudest sample the channel's play still has to come, at full volume.
    int peakAhead(const Channel& c, uint64_t now) const;
    // Sets the volume of every sounding channel, and of `starting`, which is about to sound.
    void setVolumes(int starting);

    std::map<std::string, Sound, std::less<>> sounds_;
    std::mutex decoding_;
    std::map<std::string, std::future<Decoded>, std::less<>> ahead_;
    std::future<void> decodingAhead_; // the thread decoding ahead
    std::vector<Channel> channels_;
    const int frequency_;
    int nextPlay_ = 0;
    uint64_t pausedAt_ = 0;
};
