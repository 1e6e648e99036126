#include "engine/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"

namespace {
// The driver SDL uses, or the one asked for when none could start.
std::string driverName() {
    const char* name = SDL_GetCurrentAudioDriver();
    if (name == nullptr) name = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    return name == nullptr ? std::string("default") : std::string(name);
}

void warnSilent(const std::string& driver) {
    Log::warning("audio: no sound device could be opened through SDL's \"" + driver + "\" audio driver (" +
                 SDL_GetError() + "); the game goes on without sound");
}

// The recording Audio of a run whose audio driver started but opened no device. It keeps the driver
// started and stops it when it goes: stopping waits for the driver's device-watching thread (up to
// 100 ms for ALSA's), which is better spent at the end of the run than before its first frame.
class SilentAudio final : public Audio {
public:
    SilentAudio() = default;
    ~SilentAudio() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
    SilentAudio(const SilentAudio&) = delete;
    SilentAudio& operator=(const SilentAudio&) = delete;
};
} // namespace

void MixerAudio::ChunkFree::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

std::unique_ptr<Audio> MixerAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warnSilent(driverName());
        return std::make_unique<Audio>();
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 1024) != 0) {
        warnSilent(driverName());
        return std::make_unique<SilentAudio>();
    }
    return std::unique_ptr<Audio>(new MixerAudio());
}

MixerAudio::MixerAudio() : channels_(size_t(Mix_AllocateChannels(kChannels))) {}

MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::chunk(const AudioClip& clip) {
    const auto it = chunks_.find(clip.name);
    if (it != chunks_.end()) return it->second.get();
    Chunk loaded;
    if (!clip.bytes.empty())
        loaded.reset(Mix_LoadWAV_RW(SDL_RWFromConstMem(clip.bytes.data(), int(clip.bytes.size())), 1));
    if (!loaded) {
        const std::string file = clip.file.empty() ? "sound \"" + clip.name + "\"" : clip.file;
        const std::string why = clip.bytes.empty() ? std::string("no data") : std::string(SDL_GetError());
        Log::warning("audio: " + file + " cannot be played (" + why + "); it stays silent");
    }
    return chunks_.emplace(clip.name, std::move(loaded)).first->second.get();
}

int MixerAudio::output(const AudioClip& clip, bool loop, float volume) {
    Mix_Chunk* sound = chunk(clip);
    if (sound == nullptr) return -1;
    // A free channel takes its volume before it starts, so no sample plays at another's volume.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= int(channels_.size())) return -1;
    Channel& c = channels_[size_t(channel)];
    c.volume = volume;
    c.loop = loop;
    setChannelVolume(channel);
    if (Mix_PlayChannel(channel, sound, loop ? -1 : 0) < 0) return -1;
    c.play = nextPlay_;
    nextPlay_ = nextPlay_ == INT_MAX ? 0 : nextPlay_ + 1;
    return c.play;
}

void MixerAudio::setChannelVolume(int channel) const {
    const Channel& c = channels_[size_t(channel)];
    const float level = std::clamp(c.volume * gain(c.loop), 0.0f, 1.0f);
    Mix_Volume(channel, int(std::lround(level * MIX_MAX_VOLUME)));
}

void MixerAudio::stopOutput(int play) {
    // A play whose channel has since been taken by another sound has ended; that sound plays on.
    const auto it =
        std::find_if(channels_.begin(), channels_.end(), [play](const Channel& c) { return c.play == play; });
    if (it == channels_.end()) return;
    it->play = -1;
    Mix_HaltChannel(int(it - channels_.begin()));
}

void MixerAudio::applyMix() {
    for (int channel = 0; channel < int(channels_.size()); ++channel)
        setChannelVolume(channel);
}

void MixerAudio::pauseOutput(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}
