#include "engine/audio/MixerAudio.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/core/Log.h"
#include "engine/scene/AssetLibrary.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

#include "tests/TestScene.h"

namespace {

// Reads the process-wide log, so the result covers everything since the last Log::clear.
std::vector<std::string> warnings() {
    std::vector<std::string> found;
    for (const LogLine& line : Log::lines())
        if (line.level == LogLevel::Warning) found.push_back(line.text);
    return found;
}

// Gives the clip names in the order they were recorded, with one entry for each play, so repeated
// clips show up as repeats.
std::vector<std::string> recordedClips(const Audio& audio) {
    std::vector<std::string> clips;
    for (const SoundRecord& r : audio.records())
        clips.push_back(r.clip);
    return clips;
}

// Waits (the dummy driver plays in real time) until no channel sounds; false if that never happens.
bool waitUntilQuiet() {
    // At most 2000 waits of 5 ms, about 10 seconds, so a sound that never ends fails the test
    // instead of hanging it.
    for (int i = 0; i < 2000 && Mix_Playing(-1) > 0; ++i)
        SDL_Delay(5);
    return Mix_Playing(-1) == 0;
}

// A 16-bit WAV at the mixer's rate whose frame i holds left(i) and right(i).
template <class L, class R> AudioClip wavClip(const char* name, int frames, L left, R right) {
    const auto le = [](std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    };
    std::string data;
    for (int i = 0; i < frames; ++i) {
        le(data, uint32_t(uint16_t(int16_t(left(i)))), 2);
        le(data, uint32_t(uint16_t(int16_t(right(i)))), 2);
    }
    std::string wav = "RIFF";
    le(wav, uint32_t(36 + data.size()), 4);
    wav += "WAVEfmt ";
    le(wav, 16, 4);
    le(wav, 1, 2);                     // PCM
    le(wav, 2, 2);                     // stereo
    le(wav, MIX_DEFAULT_FREQUENCY, 4); // rate
    le(wav, MIX_DEFAULT_FREQUENCY * 4, 4);
    le(wav, 4, 2);
    le(wav, 16, 2);
    wav += "data";
    le(wav, uint32_t(data.size()), 4);
    return AudioClip{name, float(frames) / MIX_DEFAULT_FREQUENCY, "", wav + data};
}

// What the mixer sends out while `during` runs, interleaved. `during` is handed a wait that returns
// once the mixer has sent out that many more milliseconds: the dummy driver plays about in real time,
// but a busy machine may hold its thread back.
template <class F> std::vector<int16_t> heard(F during) {
    struct Capture {
        std::mutex lock;
        std::vector<int16_t> samples;
    } capture;
    Mix_SetPostMix(
        [](void* into, Uint8* stream, int bytes) {
            const auto* const samples = reinterpret_cast<const int16_t*>(stream);
            auto& c = *static_cast<Capture*>(into);
            const std::lock_guard<std::mutex> hold(c.lock);
            c.samples.insert(c.samples.end(), samples, samples + size_t(bytes) / sizeof(int16_t));
        },
        &capture);
    const auto captured = [&capture] {
        const std::lock_guard<std::mutex> hold(capture.lock);
        return capture.samples.size();
    };
    const auto wait = [&](int ms) {
        const size_t until = captured() + size_t(ms) * MIX_DEFAULT_FREQUENCY / 1000 * 2;
        for (int i = 0; i < 1000 && captured() < until; ++i)
            SDL_Delay(5);
    };
    during(wait);
    Mix_SetPostMix(nullptr, nullptr);
    return capture.samples;
}

std::vector<int16_t> channel(const std::vector<int16_t>& interleaved, size_t which) {
    std::vector<int16_t> out;
    for (size_t i = which; i < interleaved.size(); i += 2)
        out.push_back(interleaved[i]);
    return out;
}

// From sample `from` on (the first buffer may hold a sound's onset).
int largestStep(const std::vector<int16_t>& samples, size_t from = 1) {
    int step = 0;
    for (size_t i = std::max<size_t>(from, 1); i < samples.size(); ++i)
        step = std::max(step, std::abs(int(samples[i]) - int(samples[i - 1])));
    return step;
}

// Each test chooses SDL's audio driver; the one the process had is put back afterwards.
class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // Copied into a string because the pointer from getenv may no longer be valid once setenv
        // changes the variable.
        if (const char* driver = std::getenv("SDL_AUDIODRIVER")) savedDriver_ = driver;
    }
    void TearDown() override {
        if (savedDriver_)
            setenv("SDL_AUDIODRIVER", savedDriver_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    // The variable has to be set before open, because SDL reads it when its audio subsystem
    // starts.
    std::unique_ptr<Audio> openWith(const char* driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        return MixerAudio::open();
    }

    // Loads the game's own clips from the source tree. As a fixture member it outlives the audio
    // objects local to the tests, so the clip pointers handed to them stay valid.
    AssetLibrary assets_{PROSPECTOR_SOURCE_DIR};

private:
    std::optional<std::string> savedDriver_;
};

// Follows the channel count through play, restart, pause and destruction of a source, then through
// one-shots.
TEST_F(MixerAudioTest, DummyDevicePlaysSourcesAndOneShotsOnChannelsAndKeepsTheRecord) {
    const std::unique_ptr<Audio> audio = openWith("dummy");
    ASSERT_NE(dynamic_cast<MixerAudio*>(audio.get()), nullptr) << ::testing::PrintToString(warnings());
    EXPECT_TRUE(warnings().empty());
    const AudioClip& explosion = assets_.sound("explosion");
    audio->beginFrame(7, 0.1);

    {
        // Declared in an inner block so that it is destroyed while the audio is still open, which
        // lets the check after the block see its channel stop.
        AudioSource music;
        music.clip = &explosion;
        music.loop = true;
        audio->play(music, {1, 2, 3});
        EXPECT_EQ(Mix_Playing(-1), 1);
        audio->play(music, {1, 2, 3}); // a restart takes the place of the sound that was playing
        EXPECT_EQ(Mix_Playing(-1), 1);
        audio->pause(music);
        EXPECT_EQ(Mix_Playing(-1), 0);
        EXPECT_FALSE(music.isPlaying());
        audio->play(music, {1, 2, 3});
        EXPECT_EQ(Mix_Playing(-1), 1);
    }
    EXPECT_EQ(Mix_Playing(-1), 0) << "a source that goes away stops its sound";

    audio->playOneShot(&explosion, {4, 5, 6});
    audio->playOneShot(&explosion, {4, 5, 6});
    // One-shots of the same clip overlap, unlike a source, which holds one sound at a time.
    EXPECT_EQ(Mix_Playing(-1), 2);
    // Three plays of the source, restart included, and two one-shots make five records; the pause
    // adds none.
    EXPECT_EQ(recordedClips(*audio), std::vector<std::string>(5, "explosion"));
    EXPECT_EQ(audio->records().back().frame, 7);
    EXPECT_EQ(audio->records().back().position, Vec3(4, 5, 6));
    EXPECT_TRUE(warnings().empty());
}

TEST_F(MixerAudioTest, PausingASourceWhoseSoundEndedLeavesTheNextSoundOnItsChannel) {
    const std::unique_ptr<Audio> audio = openWith("dummy");
    ASSERT_NE(dynamic_cast<MixerAudio*>(audio.get()), nullptr);
    const AudioClip& button = assets_.sound("button");
    const AudioClip& explosion = assets_.sound("explosion");
    AudioSource click;
    click.clip = &button;
    audio->play(click, {});
    ASSERT_TRUE(waitUntilQuiet());
    // The click has ended, so its channel is free for this sound. If pause went by a remembered
    // channel number alone, it would silence the explosion.
    audio->playOneShot(&explosion, {}); // takes the channel the click had
    audio->pause(click);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

// No device: a driver that does not start, and one that starts but opens nothing (SDL's disk driver
// with a file it cannot write). The game goes on recording its sounds, with one warning; the driver
// is stopped once the silent audio goes.
TEST_F(MixerAudioTest, WithoutADeviceTheGameGoesOnRecordingWithOneWarning) {
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/sound.raw", 1);
    for (const char* driver : {"nonexistent", "disk"}) {
        SCOPED_TRACE(driver);
        Log::clear();
        {
            const std::unique_ptr<Audio> audio = openWith(driver);
            ASSERT_NE(audio, nullptr);
            EXPECT_EQ(dynamic_cast<MixerAudio*>(audio.get()), nullptr);
            // The ASSERT stops the test here when the log is empty, because the next checks index
            // warnings()[0].
            ASSERT_EQ(warnings().size(), 1u);
            EXPECT_NE(warnings()[0].find("\"" + std::string(driver) + "\""), std::string::npos)
                << warnings()[0];
            EXPECT_NE(warnings()[0].find("without sound"), std::string::npos) << warnings()[0];

            const AudioClip& shot = assets_.sound("shot");
            AudioSource source;
            source.clip = &shot;
            audio->play(source, {});
            audio->playOneShot(&shot, {});
            // Game code that asks whether a source is playing gets the same answer with or without
            // a device.
            EXPECT_TRUE(source.isPlaying());
            EXPECT_EQ(recordedClips(*audio), (std::vector<std::string>{"shot", "shot"}));
            EXPECT_EQ(warnings().size(), 1u);
        }
        // Checked after the inner block, because the audio subsystem is released only when the
        // audio object is destroyed.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    unsetenv("SDL_DISKAUDIOFILE");
}

TEST_F(MixerAudioTest, AClipThatCannotBeLoadedWarnsOnceNamingItsFileAndStaysSilent) {
    const struct {
        const char* what;
        AudioClip clip;
    } cases[] = {
        {"missing", AudioClip{"gone", 1.0f, "Assets/Sounds/gone.wav", ""}},
        {"corrupt",
         AudioClip{"noise", 1.0f, "Assets/Sounds/noise.wav", "RIFF\x10\0\0\0WAVEjunk that is no sound"}},
    };
    // Decoded at its first play, or ahead (as a window's first scene is): the same at its first play.
    for (const auto& [c, ahead] : {std::pair{cases[0], false}, std::pair{cases[1], false},
                                   std::pair{cases[0], true}, std::pair{cases[1], true}}) {
        SCOPED_TRACE(std::string(c.what) + (ahead ? ", decoded ahead" : ""));
        Log::clear();
        const std::unique_ptr<Audio> audio = openWith("dummy");
        ASSERT_NE(dynamic_cast<MixerAudio*>(audio.get()), nullptr);
        if (ahead) {
            const AudioClip* const clips[] = {&c.clip, &assets_.sound("shot")};
            audio->decodeAhead(clips);
            EXPECT_TRUE(warnings().empty()) << "a clip that cannot be decoded says so when it is to play";
        }
        AudioSource source;
        source.clip = &c.clip;
        source.loop = true;
        audio->play(source, {});
        audio->playOneShot(&c.clip, {});
        audio->playOneShot(&c.clip, {});
        // A play of a clip still decoding ahead waits for the frame after its decoding ends.
        for (int frame = 0; ahead && frame < 5000 && warnings().empty(); ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            audio->beginFrame(frame, 0.0);
        }
        EXPECT_EQ(Mix_Playing(-1), 0);
        ASSERT_EQ(warnings().size(), 1u);
        EXPECT_NE(warnings()[0].find(c.clip.file), std::string::npos) << warnings()[0];
        EXPECT_EQ(recordedClips(*audio).size(), 3u);

        audio->playOneShot(&assets_.sound("shot"), {}); // other clips still sound
        EXPECT_EQ(Mix_Playing(-1), 1);
    }
}

// A window's first frame plays its music while the music is still being decoded ahead: the play does
// not wait for it, and starts at the first frame after the decoding ends; one stopped meanwhile never does.
TEST_F(MixerAudioTest, APlayOfAClipStillDecodingAheadStartsOnceItIsDecoded) {
    const std::unique_ptr<Audio> audio = openWith("dummy");
    ASSERT_NE(dynamic_cast<MixerAudio*>(audio.get()), nullptr);
    // The longer clip is decoded first: once the kept play sounds, the stopped one could have started.
    const AudioClip& music = assets_.sound("menu_theme");
    const AudioClip& level = assets_.sound("level_theme");
    ASSERT_GT(level.bytes.size(), music.bytes.size());
    const AudioClip* const clips[] = {&music, &level};
    audio->decodeAhead(clips);
    AudioSource kept;
    kept.clip = &music;
    kept.loop = true;
    AudioSource stopped;
    stopped.clip = &level;
    stopped.loop = true;
    audio->play(kept, {});
    audio->play(stopped, {});
    EXPECT_TRUE(kept.isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0) << "seconds of Ogg Vorbis are not decoded yet";
    audio->pause(stopped);
    // The decoding waits for the second frame, so the first has the CPU to itself.
    audio->beginFrame(0, 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    audio->beginFrame(1, 0.0);
    EXPECT_EQ(Mix_Playing(-1), 0) << "the decoding began before the second frame";

    for (int frame = 2; frame < 5000 && Mix_Playing(-1) == 0; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        audio->beginFrame(frame, 0.0);
    }
    audio->beginFrame(5000, 0.0);
    EXPECT_EQ(Mix_Playing(-1), 1) << "the kept play sounds, the stopped one never starts";
    EXPECT_TRUE(kept.isPlaying());
    audio->pause(kept);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(warnings().empty()) << ::testing::PrintToString(warnings());
}

// A change of the mix turns what sounds to its new level over about 50 ms instead of in one step; a
// hold and a mute do the same before they stop the music, which goes on from where it stood.
TEST_F(MixerAudioTest, MixChangesRampAndMutedOrHeldMusicGoesOnWhereItStood) {
    const std::unique_ptr<Audio> audio = openWith("dummy");
    ASSERT_NE(dynamic_cast<MixerAudio*>(audio.get()), nullptr);
    const auto dc = [](int) { return 16000; };
    const AudioClip level = wavClip("level", MIX_DEFAULT_FREQUENCY, dc, dc);
    AudioSource music;
    music.clip = &level;
    music.loop = true;
    const std::vector<int16_t> turnedDown = channel(heard([&](auto wait) {
                                                        audio->play(music, {});
                                                        wait(150);
                                                        audio->setMix(AudioMix{1.0f, 0.25f, false});
                                                        wait(250);
                                                    }),
                                                    0);
    ASSERT_FALSE(turnedDown.empty());
    EXPECT_NEAR(turnedDown.back(), 4000, 20);
    // 12000 down over 50 ms is about 5.4 a sample; a step would be 12000.
    EXPECT_LT(largestStep(turnedDown, MIX_DEFAULT_FREQUENCY / 20), 40);
    audio->pause(music);

    // The music's left samples count its frames and its right ones stay level, so what is heard tells
    // where it stands whatever its gain: frame = 2 x 16000 x left / right.
    const AudioClip counting = wavClip(
        "counting", MIX_DEFAULT_FREQUENCY, [](int i) { return i / 2; }, dc);
    music.clip = &counting;
    for (const char* way : {"mute", "hold"}) {
        SCOPED_TRACE(way);
        audio->setMix(AudioMix{});
        const auto stop = [&](bool on) {
            if (std::strcmp(way, "mute") == 0)
                audio->setMix(AudioMix{1.0f, 1.0f, on});
            else
                audio->setHeld(on);
        };
        const std::vector<int16_t> out = heard([&](auto wait) {
            audio->play(music, {});
            wait(200);
            stop(true);
            for (int i = 0; i < 20; ++i) { // frames go on while it stands
                wait(20);
                audio->beginFrame(i, 0.0);
            }
            stop(false);
            wait(200);
        });
        // Where it was last heard before it stood still, and first heard again after.
        const std::vector<int16_t> left = channel(out, 0);
        const std::vector<int16_t> right = channel(out, 1);
        const auto frameAt = [&](size_t i) { return 32000.0 * left[i] / right[i]; };
        size_t lastBefore = 0;
        while (lastBefore + 1 < right.size() && !(right[lastBefore] > 4000 && right[lastBefore + 1] <= 4000))
            ++lastBefore;
        size_t firstAfter = lastBefore + 1;
        while (firstAfter < right.size() && right[firstAfter] <= 4000)
            ++firstAfter;
        ASSERT_LT(firstAfter, right.size()) << "it goes on";
        EXPECT_GT(firstAfter - lastBefore, size_t(MIX_DEFAULT_FREQUENCY / 5)) << "it stood still a while";
        // Played through, it would have gone on by the 0.4 s it stood; it goes on from about where it
        // went quiet (the fades take some 50 ms between them).
        EXPECT_NEAR(frameAt(firstAfter), frameAt(lastBefore), 0.1 * MIX_DEFAULT_FREQUENCY);
        // From its first sound on (it starts at full level, which is its own onset, not a click).
        const size_t start = size_t(
            std::find_if(right.begin(), right.end(), [](int16_t v) { return v > 8000; }) - right.begin());
        EXPECT_LT(largestStep(right, start + 1), 200) << "no click where it stops or goes on";
        audio->pause(music);
    }
}

TEST_F(MixerAudioTest, ASceneLoadEndsTheSoundsOfTheObjectsItRemoves) {
    // Set directly instead of through openWith, because the scene takes ownership of the audio as
    // it is constructed. The dynamic_cast then confirms that a real mixer was opened.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Scene scene(PROSPECTOR_SOURCE_DIR, PrefStore::inMemory(), MixerAudio::open());
    ASSERT_NE(dynamic_cast<MixerAudio*>(&scene.audio()), nullptr);
    loadTestScene(scene, R"({ "scene": "s", "objects": [ { "name": "engine",
        "audio": [ { "clip": "explosion", "loop": true, "playOnStart": true } ],
        "scripts": [ { "type": "EngineProbe", "label": "engine" } ] } ] })");
    // The clip is marked playOnStart, so a frame is run before its sound is expected.
    runFrames(scene, 1, 0.02f);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(recordedClips(scene.audio()), std::vector<std::string>{"explosion"});
    loadTestScene(scene, R"({ "scene": "t", "objects": [] })");
    EXPECT_EQ(Mix_Playing(-1), 0);
}

} // namespace

namespace {

// Wraps chunks in a RIFF/WAVE header. The size field is little-endian and counts the four letters
// of WAVE plus the chunks, but not the first eight bytes: with only the 24-byte fmt chunk it is
// 28.
std::string riff(const std::string& chunks) {
    const uint32_t size = uint32_t(4 + chunks.size());
    std::string out = "RIFF";
    for (int i = 0; i < 4; ++i)
        out += char((size >> (8 * i)) & 0xFF);
    return out + "WAVE" + chunks;
}

// Takes the declared size apart from the body so that a case can make the two disagree. It adds no
// padding byte; a caller with an odd-sized body appends one itself.
std::string chunk(const char* id, uint32_t size, const std::string& body) {
    std::string out = id;
    for (int i = 0; i < 4; ++i)
        out += char((size >> (8 * i)) & 0xFF);
    return out + body;
}

// 8 kHz mono 8-bit: 8000 bytes a second.
const std::string kFmt =
    chunk("fmt ", 16, std::string("\x01\x00\x01\x00\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00", 16));

} // namespace

// Read whole (a window) or measured from the ends of the file (a headless run), alike.
TEST(AssetSounds, ClipLengthsComeFromTheHeaderAndBadFilesAreReaderErrors) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* error; // nullptr: loads
        float length;
    };
    const Case cases[] = {
        {"good", riff(kFmt + chunk("data", 4000, std::string(4000, '\x80'))), nullptr, 0.5f},
        {"odd_chunk_padded",
         riff(kFmt + chunk("LIST", 3, "abc") + '\0' + chunk("data", 800, std::string(800, '\x80'))), nullptr,
         0.1f},
        {"data_cut_short", riff(kFmt + chunk("data", 16000, std::string(800, '\x80'))), nullptr, 0.1f},
        // The size wrapped the old 32-bit position and the walk never ended.
        {"wrapping_size",
         riff(kFmt + chunk("junk", 0xFFFFFFF8u, "") + chunk("data", 8, std::string(8, '\x80'))),
         "WAV chunk \"junk\" at byte 36 claims 4294967288 bytes", 0},
        {"no_data", riff(kFmt), "without a \"data\" chunk", 0},
        {"data_first", riff(chunk("data", 8, std::string(8, '\x80'))), "before a usable \"fmt \" chunk", 0},
        {"not_wav", "RIFF", "not a WAV file", 0},
        // Longer than the head a headless run reads: the header is in it, or (after a long chunk) not.
        {"long", riff(kFmt + chunk("data", 40000, std::string(40000, '\x80'))), nullptr, 5.0f},
        {"long_chunk_first",
         riff(kFmt + chunk("LIST", 6000, std::string(6000, 'x')) +
              chunk("data", 4000, std::string(4000, '\x80'))),
         nullptr, 0.5f},
        {"long_cut_short", riff(kFmt + chunk("data", 80000, std::string(8000, '\x80'))), nullptr, 1.0f},
        {"long_chunk_too_long",
         riff(kFmt + chunk("LIST", 6000, std::string(6000, 'x')) +
              chunk("junk", 9000, std::string(100, 'x'))),
         "WAV chunk \"junk\" at byte 6044 claims 9000 bytes", 0},
    };
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("prospector-wav-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Assets" / "Sounds");
    for (const Case& c : cases)
        std::ofstream(dir / "Assets" / "Sounds" / (std::string(c.name) + ".wav"), std::ios::binary)
            << c.bytes;
    for (const bool measured : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (measured ? " measured" : " read whole"));
            auto scene = makeTestScene(dir.string());
            scene->assets().measureSoundsOnly(measured);
            std::string error;
            const bool loaded =
                scene->loadSceneText(R"({"scene": "x", "objects": [{"name": "o", "audio": [{"clip": ")" +
                                         std::string(c.name) + R"("}]}]})",
                                     "case.json", &error);
            if (c.error == nullptr) {
                ASSERT_TRUE(loaded) << error;
                EXPECT_NEAR(scene->assets().sound(c.name).length, c.length, 1e-6f);
                EXPECT_EQ(scene->assets().sound(c.name).bytes.empty(), measured);
            } else {
                EXPECT_FALSE(loaded);
                EXPECT_NE(error.find("Assets/Sounds/" + std::string(c.name) + ".wav"), std::string::npos)
                    << error;
                EXPECT_NE(error.find(c.error), std::string::npos) << error;
            }
        }
    }
    // The shipped music, longer than an Ogg file's ends, measures as it reads.
    auto whole = makeTestScene(PROSPECTOR_SOURCE_DIR);
    auto ends = makeTestScene(PROSPECTOR_SOURCE_DIR);
    ends->assets().measureSoundsOnly(true);
    EXPECT_GT(whole->assets().sound("level_theme").length, 10.0f);
    EXPECT_EQ(ends->assets().sound("level_theme").length, whole->assets().sound("level_theme").length);
    // Neither NAME.wav nor NAME.ogg: the error names both, not only the .wav the game tried first.
    auto scene = makeTestScene(dir.string());
    std::string error;
    EXPECT_FALSE(scene->loadSceneText(
        R"({"scene": "x", "objects": [{"name": "o", "audio": [{"clip": "gone"}]}]})", "case.json", &error));
    EXPECT_NE(error.find("neither Assets/Sounds/gone.wav nor Assets/Sounds/gone.ogg exists"),
              std::string::npos)
        << error;
    std::filesystem::remove_all(dir);
}

// Runs far past the limit of 4 and checks the record after every play, so trimming is seen at each
// stage.
TEST(AudioRecord, ABoundedRecordKeepsTheLatestPlaysInOrder) {
    Audio audio;
    AudioClip clip;
    clip.name = "shot";
    audio.keepLatestRecords(4);
    for (int frame = 0; frame < 1000; ++frame) {
        audio.beginFrame(frame, frame * 0.02);
        audio.playOneShot(&clip, Vec3(0.0f));
        const std::vector<SoundRecord>& kept = audio.records();
        // The record may grow to twice the limit before it is trimmed, but must never hold fewer
        // than the latest four once four plays have been made.
        ASSERT_LE(kept.size(), 8u);
        ASSERT_GE(kept.size(), std::min<size_t>(size_t(frame) + 1, 4u));
        // Counts back from the newest entry, which must be the current frame: with 6 entries at
        // frame 9, they must be frames 4 to 9 without a gap.
        for (size_t i = 0; i < kept.size(); ++i)
            ASSERT_EQ(kept[i].frame, frame - int(kept.size() - 1 - i)) << "at frame " << frame;
    }
}

namespace {

// A sound is decoded up to a length only: the rest of a longer file is never decoded.
TEST(SoundDecoder, DecodesNoMoreThanTheLengthAskedFor) {
    AssetLibrary assets(PROSPECTOR_SOURCE_DIR);
    const AudioClip& music = assets.sound("level_theme"); // Ogg Vorbis
    const auto saw = [](int i) { return (i % 100) * 50; };
    const AudioClip tone = wavClip("tone", MIX_DEFAULT_FREQUENCY * 2, saw, saw);
    // A data chunk that claims nearly 4 GB: what the file holds is decoded, nothing more is allocated.
    std::string claimsMore = tone.bytes;
    claimsMore.replace(40, 4, "\xf0\xff\xff\xff");
    constexpr int kRate = 48000;
    const struct {
        const char* what;
        const std::string& bytes;
        double maxSeconds;
        double seconds;
        bool cut;
    } cases[] = {
        {"music cut at 1.5 s", music.bytes, 1.5, 1.5, true},
        {"music whole", music.bytes, 3600.0, music.length, false},
        {"WAV cut at 0.5 s", tone.bytes, 0.5, 0.5, true},
        {"WAV whole", tone.bytes, 10.0, 2.0, false},
        {"WAV whose data chunk claims 4 GB", claimsMore, 10.0, 2.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SoundDecoder::Pcm pcm = SoundDecoder::decode(c.bytes, kRate, 2, c.maxSeconds);
        EXPECT_EQ(pcm.cut, c.cut);
        EXPECT_NEAR(double(pcm.samples.size()) / 2 / kRate, c.seconds, 0.01);
    }
    EXPECT_THROW(SoundDecoder::decode("OggS but nothing after", kRate, 2, 1.0), std::runtime_error);
    EXPECT_THROW(SoundDecoder::decode("RIFF\x10\0\0\0WAVEjunk", kRate, 2, 1.0), std::runtime_error);
}

} // namespace
