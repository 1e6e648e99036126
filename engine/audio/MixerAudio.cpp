#include "engine/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

#include "engine/audio/SoundDecoder.h"
#include "engine/core/Log.h"
#include "engine/core/System.h"

namespace {
// The loudest the summed effects and music are let reach: a little under full scale, where the mixer
// clamps.
constexpr int kCeiling = 32000;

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

// A clip's 16-bit samples in blocks of `block` frames: for each block, the loudest sample from its
// start to the clip's end.
std::vector<int> remainingPeaks(const Mix_Chunk& chunk, int block) {
    int channels = MIX_DEFAULT_CHANNELS;
    Mix_QuerySpec(nullptr, nullptr, &channels);
    const auto* const samples = reinterpret_cast<const Sint16*>(chunk.abuf);
    const size_t count = chunk.alen / sizeof(Sint16);
    const size_t perBlock = size_t(block) * size_t(channels);
    std::vector<int> peaks((count + perBlock - 1) / perBlock, 0);
    for (size_t i = 0; i < count; ++i)
        peaks[i / perBlock] = std::max(peaks[i / perBlock], std::abs(int(samples[i])));
    for (size_t b = peaks.size(); b > 1; --b)
        peaks[b - 2] = std::max(peaks[b - 2], peaks[b - 1]);
    return peaks;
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

std::unique_ptr<Audio> MixerAudio::open(Decoder decoder) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warnSilent(driverName());
        return std::make_unique<Audio>();
    }
    // 16-bit samples, as the peaks are measured: the mixer converts every clip to that as it decodes.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, MIX_DEFAULT_CHANNELS, kBufferFrames) != 0) {
        warnSilent(driverName());
        return std::make_unique<SilentAudio>();
    }
    int frequency = MIX_DEFAULT_FREQUENCY;
    Mix_QuerySpec(&frequency, nullptr, nullptr);
    return std::unique_ptr<Audio>(new MixerAudio(frequency, decoder));
}

MixerAudio::MixerAudio(int frequency, Decoder decoder)
    : channels_(size_t(Mix_AllocateChannels(kChannels))), ramps_(std::make_unique<Ramp[]>(channels_.size())),
      frequency_(frequency), decoder_(decoder) {
    for (size_t i = 0; i < channels_.size(); ++i)
        ramps_[i].step = 1.0f / (kRampSeconds * float(frequency));
}

// On the mixer's thread, after the channel's samples are read: each sample frame at the ramp's gain.
void MixerAudio::applyRamp(int /*channel*/, void* stream, int bytes, void* data) {
    Ramp& ramp = *static_cast<Ramp*>(data);
    int channels = MIX_DEFAULT_CHANNELS;
    Mix_QuerySpec(nullptr, nullptr, &channels);
    auto* const samples = static_cast<Sint16*>(stream);
    const size_t frames = size_t(bytes) / sizeof(Sint16) / size_t(channels);
    const float target = ramp.target.load(std::memory_order_relaxed);
    float gain = ramp.current.load(std::memory_order_relaxed);
    for (size_t f = 0; f < frames; ++f) {
        gain = gain < target ? std::min(target, gain + ramp.step) : std::max(target, gain - ramp.step);
        for (int c = 0; c < channels; ++c) {
            Sint16& s = samples[f * size_t(channels) + size_t(c)];
            s = Sint16(std::lround(float(s) * gain));
        }
    }
    ramp.current.store(gain, std::memory_order_relaxed);
}

MixerAudio::~MixerAudio() {
    openDecodingGate();
    if (decodingAhead_.valid()) decodingAhead_.wait();
    Mix_HaltChannel(-1);
    ahead_.clear();
    sounds_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::decodeAhead(std::span<const AudioClip* const> clips) {
    // Without threads (a browser's page) each clip is decoded at its first play; so is every clip of a
    // mixer left to decode whole, since the mixer's own decoders are not for two threads at once.
    if (!System::hasThreads() || decoder_ == nullptr) return;
    std::vector<const AudioClip*> order;
    for (const AudioClip* clip : clips)
        if (!sounds_.contains(clip->name) && !ahead_.contains(clip->name)) order.push_back(clip);
    std::stable_sort(order.begin(), order.end(), [](const AudioClip* a, const AudioClip* b) {
        return a->bytes.size() > b->bytes.size();
    });
    std::vector<std::promise<Decoded>> results(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        ahead_.emplace(order[i]->name, results[i].get_future());
    openDecodingGate();
    if (decodingAhead_.valid()) decodingAhead_.wait();
    decodingGate_ = std::promise<void>();
    framesBeforeDecoding_ = kFramesBeforeDecoding;
    decodingAhead_ = std::async(std::launch::async, [this, order, results = std::move(results),
                                                     gate = decodingGate_.get_future()]() mutable {
        gate.wait();
        for (size_t i = 0; i < order.size(); ++i)
            results[i].set_value(decode(*order[i]));
        // SDL keeps an error text per thread, which it frees by itself only for its own threads.
        SDL_TLSCleanup();
    });
}

MixerAudio::Decoded MixerAudio::decode(const AudioClip& clip) {
    Decoded d;
    if (clip.bytes.empty()) {
        d.error = "no data";
        return d;
    }
    d.sound.chunk = decoder_ != nullptr ? decodeBounded(clip, d.error) : decodeWhole(clip, d.error);
    if (d.sound.chunk) d.sound.peaks = remainingPeaks(*d.sound.chunk, kPeakBlock);
    return d;
}

MixerAudio::Chunk MixerAudio::decodeWhole(const AudioClip& clip, std::string& error) {
    Chunk chunk(Mix_LoadWAV_RW(SDL_RWFromConstMem(clip.bytes.data(), int(clip.bytes.size())), 1));
    if (!chunk) error = SDL_GetError();
    return chunk;
}

MixerAudio::Chunk MixerAudio::decodeBounded(const AudioClip& clip, std::string& error) {
    int channels = MIX_DEFAULT_CHANNELS;
    Mix_QuerySpec(nullptr, nullptr, &channels);
    SoundDecoder::Pcm pcm;
    try {
        pcm = decoder_(clip.bytes, frequency_, channels, SoundDecoder::kMaxSeconds);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    if (pcm.cut)
        Log::warning("audio: " + clip.file + " is longer than " +
                     std::to_string(int(SoundDecoder::kMaxSeconds / 60)) + " minutes; only its first " +
                     std::to_string(int(SoundDecoder::kMaxSeconds / 60)) + " minutes play");
    // The chunk owns its samples: Mix_FreeChunk frees an allocated buffer with SDL_free.
    const size_t bytes = pcm.samples.size() * sizeof(int16_t);
    auto* const buffer = static_cast<Uint8*>(SDL_malloc(std::max<size_t>(bytes, 1)));
    if (buffer == nullptr) {
        error = "out of memory";
        return nullptr;
    }
    std::copy_n(reinterpret_cast<const Uint8*>(pcm.samples.data()), bytes, buffer);
    Chunk chunk(Mix_QuickLoad_RAW(buffer, Uint32(bytes)));
    if (!chunk) {
        SDL_free(buffer);
        error = SDL_GetError();
        return nullptr;
    }
    chunk->allocated = 1;
    return chunk;
}

const MixerAudio::Sound* MixerAudio::sound(const AudioClip& clip) {
    if (const std::optional<const Sound*> known = settled(clip.name, clip.file)) return *known;
    return keep(clip.name, clip.file, decode(clip));
}

std::optional<const MixerAudio::Sound*> MixerAudio::settled(const std::string& name,
                                                            const std::string& file) {
    if (const auto it = sounds_.find(name); it != sounds_.end())
        return it->second.chunk ? &it->second : nullptr;
    const auto ahead = ahead_.find(name);
    if (ahead == ahead_.end()) return std::nullopt;
    Decoded d = ahead->second.get();
    ahead_.erase(ahead);
    return keep(name, file, std::move(d));
}

const MixerAudio::Sound* MixerAudio::keep(const std::string& name, const std::string& file, Decoded d) {
    if (!d.sound.chunk) {
        const std::string named = file.empty() ? "sound \"" + name + "\"" : file;
        Log::warning("audio: " + named + " cannot be played (" + d.error + "); it stays silent");
    }
    const Sound& kept = sounds_.emplace(name, std::move(d.sound)).first->second;
    return kept.chunk ? &kept : nullptr;
}

bool MixerAudio::stillDecoding(std::string_view clip) const {
    const auto ahead = ahead_.find(clip);
    return ahead != ahead_.end() &&
           ahead->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

int MixerAudio::output(const AudioClip& clip, bool loop, float volume) {
    const int play = nextPlay_;
    nextPlay_ = nextPlay_ == INT_MAX ? 0 : nextPlay_ + 1;
    if (stillDecoding(clip.name)) {
        waiting_.push_back(Waiting{play, clip.name, clip.file, loop, volume, !held()});
        return play;
    }
    const Sound* const decoded = sound(clip);
    if (decoded == nullptr) return -1;
    return start(*decoded, play, loop, volume, !held()) ? play : -1;
}

bool MixerAudio::start(const Sound& sound, int play, bool loop, float volume, bool holdable) {
    // A free channel takes its volume before it starts, so no sample plays at another's volume.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= int(channels_.size())) return false;
    channels_[size_t(channel)] = Channel{play, volume, loop, &sound, SDL_GetTicks64(), holdable};
    setVolumes(channel);
    // A new play starts at its level (setVolumes). The mixer drops a channel's effects when its play
    // ends, so the ramp goes on the free channel before the play starts and none of its samples miss it.
    Ramp& ramp = ramps_[size_t(channel)];
    Mix_UnregisterEffect(channel, applyRamp);
    Mix_RegisterEffect(channel, applyRamp, nullptr, &ramp);
    if (Mix_PlayChannel(channel, sound.chunk.get(), loop ? -1 : 0) < 0) {
        Mix_UnregisterEffect(channel, applyRamp);
        channels_[size_t(channel)].play = -1;
        return false;
    }
    return true;
}

// Nothing starts while the program is paused; the plays wait for it too.
void MixerAudio::startDecodedPlays() {
    if (waiting_.empty() || paused()) return;
    std::erase_if(waiting_, [this](const Waiting& w) {
        if (stillDecoding(w.clip)) return false;
        if (const std::optional<const Sound*> decoded = settled(w.clip, w.file); decoded && *decoded)
            start(**decoded, w.play, w.loop, w.volume, w.holdable);
        return true;
    });
}

int MixerAudio::wantedVolume(const Channel& c) const {
    const float level = std::clamp(c.volume * gain(c.loop), 0.0f, 1.0f);
    return int(std::lround(level * MIX_MAX_VOLUME));
}

bool MixerAudio::audible(const Channel& c) const {
    return !(held() && c.holdable) && !(mix().muted && c.loop);
}

int MixerAudio::peakAhead(const Channel& c, uint64_t now) const {
    const std::vector<int>& peaks = c.sound->peaks;
    // A loop comes round to its loudest again.
    if (c.loop) return peaks.empty() ? 0 : peaks.front();
    // The device plays up to a buffer or two behind the clock; counting the play that much younger
    // errs on the loud side.
    const int64_t frame = int64_t(now - c.startedAt) * frequency_ / 1000 - 2 * kBufferFrames;
    const size_t block = frame <= 0 ? 0 : size_t(frame / kPeakBlock);
    return block < peaks.size() ? peaks[block] : 0;
}

// The mixer adds the channels up and clamps the sum, so a pile-up of effects (a volley bursting
// several enemies at once) clips, and a clipped sum cannot be mended after the mix. So the effects
// share the range the music leaves: when the loudest samples the sounding effects still have to come
// would together pass that range, every effect channel is turned down by the same factor until they
// fit, which no alignment of their peaks can clip. Each clip's peaks are known from each point to its
// end, so a sound past its burst (an explosion's tail) takes little room, and one or two sounds, which
// fit with room to spare, play exactly at the mix's volume. The factor is worked out only when a play
// starts (or the mix changes): a rise then is covered by the new sound's onset, whereas one at the
// moment a sound ends would be heard as the others swelling. The music keeps the level the mix gives it.
void MixerAudio::setVolumes(int starting) {
    const auto sounding = [this, starting](int channel) {
        return channel == starting || (channels_[size_t(channel)].play >= 0 && Mix_Playing(channel) != 0);
    };
    const uint64_t now = SDL_GetTicks64();
    int64_t music = 0;
    int64_t effects = 0;
    for (int channel = 0; channel < int(channels_.size()); ++channel) {
        if (!sounding(channel)) continue;
        const Channel& c = channels_[size_t(channel)];
        (c.loop ? music : effects) += int64_t(peakAhead(c, now)) * wantedVolume(c);
    }
    // In sample times volume. Music too loud to leave the effects half the range still leaves them
    // half: they are how the game answers the player.
    constexpr int64_t kRange = int64_t(kCeiling) * MIX_MAX_VOLUME;
    const int64_t room = std::max(kRange - music, kRange / 2);
    // A play that started within the last buffer has barely been heard: it takes its level at once,
    // so sounds that start together never sum above the range while their ramps run.
    const uint64_t fresh = uint64_t(kBufferFrames) * 1000 / uint64_t(frequency_);
    for (int channel = 0; channel < int(channels_.size()); ++channel) {
        if (!sounding(channel)) continue;
        const Channel& c = channels_[size_t(channel)];
        const int wanted = audible(c) ? wantedVolume(c) : 0;
        const int volume = c.loop || effects <= room ? wanted : int(wanted * room / effects);
        Ramp& ramp = ramps_[size_t(channel)];
        ramp.target.store(float(volume) / float(MIX_MAX_VOLUME));
        if (now - c.startedAt <= fresh) ramp.current.store(ramp.target.load());
    }
    settlePauses();
}

float MixerAudio::channelLevel(int channel) const {
    return channel >= 0 && channel < int(channels_.size()) ? ramps_[size_t(channel)].target.load() : 0.0f;
}

// A play that is not to be heard stands still once its ramp has brought it to silence, and a play
// to be heard again goes on (from silence, up its ramp). Nothing goes on while the program is paused.
void MixerAudio::settlePauses() {
    for (int channel = 0; channel < int(channels_.size()); ++channel) {
        const Channel& c = channels_[size_t(channel)];
        if (c.play < 0 || Mix_Playing(channel) == 0) continue;
        const bool stopped = Mix_Paused(channel) != 0;
        if (!audible(c) && !stopped && ramps_[size_t(channel)].current.load() == 0.0f)
            Mix_Pause(channel);
        else if (audible(c) && stopped && !paused())
            Mix_Resume(channel);
    }
}

void MixerAudio::stopOutput(int play) {
    std::erase_if(waiting_, [play](const Waiting& w) { return w.play == play; });
    // A play whose channel has since been taken by another sound has ended; that sound plays on.
    const auto it =
        std::find_if(channels_.begin(), channels_.end(), [play](const Channel& c) { return c.play == play; });
    if (it == channels_.end()) return;
    it->play = -1;
    Mix_HaltChannel(int(it - channels_.begin()));
}

void MixerAudio::applyMix() {
    setVolumes(-1);
}

void MixerAudio::pauseOutput(bool paused) {
    if (paused) {
        Mix_Pause(-1);
        pausedAt_ = SDL_GetTicks64();
        return;
    }
    // The plays went nowhere while paused: their starts move on by the pause.
    const uint64_t pause = SDL_GetTicks64() - pausedAt_;
    for (Channel& c : channels_)
        c.startedAt += pause;
    settlePauses();
}

void MixerAudio::holdOutput(bool held) {
    // Sounds started in a hold belong to it; the next hold stops them with the rest.
    if (!held) {
        for (Channel& c : channels_)
            c.holdable = true;
        for (Waiting& w : waiting_)
            w.holdable = true;
    }
    setVolumes(-1);
}

void MixerAudio::openDecodingGate() {
    if (framesBeforeDecoding_ == 0) return;
    framesBeforeDecoding_ = 0;
    decodingGate_.set_value();
}

void MixerAudio::update() {
    if (framesBeforeDecoding_ > 0 && --framesBeforeDecoding_ == 0) decodingGate_.set_value();
    startDecodedPlays();
    settlePauses();
}
