// The shipped effects and the level music are summed by the mixer with saturation; a busy moment of play
// must not clip. Clips are decoded by SDL_mixer itself, into the format the game opens.
#include "engine/audio/MixerAudio.h"
#include "engine/scene/AssetLibrary.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
const std::filesystem::path kAssets = std::filesystem::path(PROSPECTOR_SOURCE_DIR) / "Assets";

// Interleaved stereo 16-bit samples of a shipped sound.
std::vector<int16_t> decoded(const std::string& file) {
    // Mix_LoadWAV converts to the format of the open device, so a 16-bit stereo device must be
    // open before this is called; the cast of the buffer below relies on it.
    Mix_Chunk* const chunk = Mix_LoadWAV((kAssets / "Sounds" / file).string().c_str());
    EXPECT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
    // A clip that fails to load has marked the test failed by now and gives no samples, which
    // peakOf counts as 0.
    if (chunk == nullptr) return {};
    const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    // alen counts bytes, so it is divided by the sample size. The samples are copied because
    // freeing the chunk frees its buffer.
    std::vector<int16_t> out(samples, samples + chunk->alen / sizeof(int16_t));
    Mix_FreeChunk(chunk);
    return out;
}

// Samples are widened to int before abs, so -32768 gives 32768 instead of overflowing 16 bits.
template <typename Sample> int peakOf(const std::vector<Sample>& samples) {
    int peak = 0;
    for (const int s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

// The volume the level scenes give their theme; the loudest of the four.
float levelMusicVolume() {
    // Stays 0 when no scene plays the theme, which the first test asserts against; a theme source
    // with no volume counts as 1.
    float loudest = 0.0f;
    for (int level = 1; level <= 4; ++level) {
        std::ifstream in(kAssets / "Scenes" / ("level" + std::to_string(level) + ".json"));
        // A scene file that can't be read or parsed throws here and fails the test instead of
        // being skipped.
        const nlohmann::json scene = nlohmann::json::parse(in);
        for (const nlohmann::json& object : scene.at("objects"))
            for (const nlohmann::json& source : object.value("audio", nlohmann::json::array()))
                if (source.at("clip") == "level_theme")
                    loudest = std::max(loudest, source.value("volume", 1.0f));
    }
    return loudest;
}

struct Sound {
    const char* clip;
    float startSeconds;
};

// What the open device's mixer sends out, summed and clamped, while `start` starts sounds and the
// device plays on for `seconds` (the dummy driver plays in real time).
std::vector<int16_t> rendered(const std::function<void()>& start, float seconds) {
    std::vector<int16_t> out;
    // Two samples a frame and a second to spare: 0.5 s reserves 2 * 1.5 * 44100 = 132300 samples,
    // so the audio callback needn't reallocate while it keeps within that.
    out.reserve(size_t(2.0f * (seconds + 1.0f) * kRate));
    // The hook goes in before the sounds start, so their first buffer is caught. It runs on the
    // audio thread and appends to `out` through the user pointer.
    Mix_SetPostMix(
        [](void* into, Uint8* stream, int bytes) {
            const auto* const samples = reinterpret_cast<const int16_t*>(stream);
            auto& mix = *static_cast<std::vector<int16_t>*>(into);
            mix.insert(mix.end(), samples, samples + size_t(bytes) / sizeof(int16_t));
        },
        &out);
    start();
    SDL_Delay(Uint32(seconds * 1000.0f));
    // Removing the hook waits for a callback in progress, so nothing writes to `out` once it is
    // returned.
    Mix_SetPostMix(nullptr, nullptr);
    return out;
}

} // namespace

// Sums the effects offline in ints, where an overshoot stays visible instead of being clamped,
// then adds the music's peak as if it fell on the loudest effect sample. That bounds the sum
// wherever in the theme the moment comes.
TEST(SoundMix, BusyMomentsOfALevelStayUnderFullScaleOverTheMusic) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();

    std::vector<int> theme;
    for (const int16_t s : decoded("level_theme.ogg"))
        theme.push_back(s);
    const float musicVolume = levelMusicVolume();
    ASSERT_GT(musicVolume, 0.0f) << "every level plays its theme";
    const int musicPeak = int(float(peakOf(theme)) * musicVolume);
    ASSERT_GT(musicPeak, 0);

    struct Moment {
        const char* what;
        std::vector<Sound> sounds;
    };
    const Moment moments[] = {
        {"a shot bursts an asteroid with the engine on",
         {{"shot", 0}, {"tiny_explosion", 0}, {"explosion", 0}, {"thrust", 0}}},
        {"two shots a beat apart, the second one hits",
         {{"shot", 0}, {"shot", 0.08f}, {"tiny_explosion", 0.08f}, {"explosion", 0.08f}, {"thrust", 0}}},
        {"the ship is shot down", {{"enemy_shot", 0}, {"ship_hit", 0}, {"explosion_big", 0}, {"thrust", 0}}},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.what);
        std::vector<int> mix;
        for (const Sound& sound : moment.sounds) {
            const std::vector<int16_t> samples = decoded(std::string(sound.clip) + ".wav");
            // Frames are truncated first and doubled afterwards, so the index is even and left
            // stays on left: 0.08 s is 3528 frames, index 7056.
            const size_t start = 2 * size_t(sound.startSeconds * kRate);
            // Only ever grows, padding with silence, so a short sound after a long one doesn't cut
            // the mix.
            mix.resize(std::max(mix.size(), start + samples.size()), 0);
            for (size_t i = 0; i < samples.size(); ++i)
                mix[start + i] += samples[i];
        }
        EXPECT_LT(peakOf(mix) + musicPeak, 32767)
            << "effects peak " << peakOf(mix) << " + music peak " << musicPeak << " clips";
    }

    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
}

TEST(SoundMix, APileUpOfEffectsStaysUnderFullScaleWhileAShotAloneKeepsItsLevel) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        // The device opened here also serves decoded() below, and the block closes it before the
        // driver variable is unset.
        const std::unique_ptr<Audio> audio = MixerAudio::open();
        ASSERT_NE(dynamic_cast<MixerAudio*>(audio.get()), nullptr);
        AssetLibrary assets(PROSPECTOR_SOURCE_DIR);

        const int shotPeak = peakOf(decoded("shot.wav"));
        const std::vector<int16_t> shot =
            rendered([&] { audio->playOneShot(&assets.sound("shot"), {}); }, 0.3f);
        // The range allows 1% of loss, for instance 19800 to 20000 for a peak of 20000, and no
        // gain.
        EXPECT_GE(peakOf(shot), shotPeak * 99 / 100) << "a shot alone plays at its own level";
        EXPECT_LE(peakOf(shot), shotPeak);

        // A volley from both guns bursts a drone, two asteroids and a big enemy while big enemies fire
        // and the engine runs, over the level theme at the player's music volume.
        const AudioMix mix{1.0f, 0.6f, false};
        audio->setMix(mix);
        AudioSource music;
        music.clip = &assets.sound("level_theme");
        music.loop = true;
        music.volume = levelMusicVolume();
        std::vector<const AudioClip*> pileUp;
        for (const char* clip : {"shot", "explosion", "explosion", "explosion", "explosion_big",
                                 "explosion_big", "tiny_explosion", "tiny_explosion", "tiny_explosion",
                                 "enemy_shot", "enemy_shot", "enemy_shot", "ship_hit", "thrust"})
            pileUp.push_back(&assets.sound(clip)); // read before, so that the sounds start together
        const std::vector<int16_t> loud = rendered(
            [&] {
                // The music starts before the effects to take the first free channel, whose level
                // is read below as channel 0.
                audio->play(music, {});
                for (const AudioClip* clip : pileUp)
                    audio->playOneShot(clip, {});
            },
            0.5f);
        // The captured samples are already clamped, so a peak of 32767, or 32768 from the negative
        // end, counts as clipping.
        EXPECT_LT(peakOf(loud), 32767) << "the summed mix reaches full scale";
        // Both sides are rounded to the mixer's whole volume steps out of 128, so a fraction of a
        // step makes no difference.
        EXPECT_EQ(std::lround(dynamic_cast<MixerAudio&>(*audio).channelLevel(0) * MIX_MAX_VOLUME),
                  std::lround(music.volume * mix.music * MIX_MAX_VOLUME))
            << "the music, on the first free channel, keeps its level while the effects make room";
        // The two extra are the lone shot and the music: 2 + 14 effects = 16.
        EXPECT_EQ(audio->records().size(), 2 + pileUp.size()) << "every play is recorded";
    }
    unsetenv("SDL_AUDIODRIVER");
}
