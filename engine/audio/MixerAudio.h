#pragma once
// Sound through SDL2_mixer: one-shots and sources on free mixer channels, on top of Audio's record.
#include <map>
#include <memory>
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

    MixerAudio();
    // The clip's decoded sound, loaded once; nullptr (after one warning) when it cannot be loaded.
    Mix_Chunk* chunk(const AudioClip& clip);

    std::map<std::string, Chunk, std::less<>> chunks_;
    struct Channel {
        int play = -1; // the play last started on it (-1: none)
        float volume = 1.0f;
        bool loop = false;
    };
    void setChannelVolume(int channel) const;

    std::vector<Channel> channels_;
    int nextPlay_ = 0;
};
