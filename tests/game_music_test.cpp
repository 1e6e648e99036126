// The shipped themes are long enough that a level or a visit to the menus hears no repeat, and their
// loops come round without a click: measured on the Ogg Vorbis files as SDL_mixer decodes them, both
// the desktop's and the browser's lighter encoding of them (scripts/web-assets).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

struct Theme {
    const char* file;
    double atLeastSeconds;
};

constexpr Theme kThemes[] = {{"level_theme.ogg", 90.0}, {"menu_theme.ogg", 60.0}};

// Interleaved stereo 16-bit samples at kRate.
std::vector<int16_t> decodedTheme(const std::filesystem::path& sounds, const char* file) {
    const std::filesystem::path path = sounds / file;
    Mix_Chunk* const chunk = Mix_LoadWAV(path.string().c_str());
    EXPECT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
    if (chunk == nullptr) return {};
    const auto* const samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    std::vector<int16_t> out(samples, samples + chunk->alen / sizeof(int16_t));
    Mix_FreeChunk(chunk);
    return out;
}

// How far each sample lies from the straight line through the two before it, on each channel, the
// loop read round: the two first samples' are the loop's seam. A click is a sample far off that line.
std::vector<int> roughness(const std::vector<int16_t>& samples) {
    const size_t frames = samples.size() / kChannels;
    const auto at = [&](size_t frame, size_t c) { return int(samples[(frame % frames) * kChannels + c]); };
    std::vector<int> out;
    out.reserve(samples.size());
    for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < kChannels; ++c)
            out.push_back(std::abs(at(f + frames, c) - (2 * at(f + frames - 1, c) - at(f + frames - 2, c))));
    return out;
}

// Each theme in the folder `sounds` lasts and comes round smoothly.
void expectSeamlessThemes(const std::filesystem::path& sounds) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, 1024), 0) << Mix_GetError();
    for (const Theme theme : kThemes) {
        SCOPED_TRACE(theme.file);
        const std::vector<int16_t> samples = decodedTheme(sounds, theme.file);
        ASSERT_FALSE(samples.empty());
        EXPECT_GE(double(samples.size() / kChannels) / kRate, theme.atLeastSeconds);

        std::vector<int> all = roughness(samples);
        const int seam = *std::max_element(all.begin(), all.begin() + 2 * kChannels);
        // 99 in 100 samples of the music lie closer to their line than this: the seam is to be no
        // rougher. (A cut at a random place passes on one channel of one theme in 3 to 10.)
        std::nth_element(all.begin(), all.begin() + long(all.size() * 99 / 100), all.end());
        const int usual = all[all.size() * 99 / 100];
        EXPECT_LE(seam, usual) << "the seam lies " << seam << " off the music's line";
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace

TEST(Music, ThemesLastAndLoopWithoutAClick) {
    expectSeamlessThemes(std::filesystem::path(PROSPECTOR_SOURCE_DIR) / "Assets" / "Sounds");
}

// The browser's copy is made from the shipped themes alone: the same script the browser build runs.
TEST(Music, BrowserThemesLoopWithoutAClick) {
    const std::filesystem::path source(PROSPECTOR_SOURCE_DIR);
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("prospector-web-music-" + std::to_string(::getpid()));
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work / "in" / "Sounds");
    for (const Theme theme : kThemes)
        std::filesystem::copy_file(source / "Assets" / "Sounds" / theme.file,
                                   work / "in" / "Sounds" / theme.file);
    const std::string command = "'" + (source / "scripts" / "web-assets").string() + "' '" +
                                (work / "in").string() + "' '" + (work / "out").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const Theme theme : kThemes)
        EXPECT_LT(std::filesystem::file_size(work / "out" / "Sounds" / theme.file),
                  std::filesystem::file_size(work / "in" / "Sounds" / theme.file))
            << theme.file << ": the browser's copy is to be the smaller";
    expectSeamlessThemes(work / "out" / "Sounds");
    std::filesystem::remove_all(work);
}
