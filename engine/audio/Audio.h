#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"

// One play, as recorded for tests and dumps.
struct SoundRecord {
    std::string clip;
    int frame = 0;
    Vec3 position{0.0f};
};

// The player's mix: gains from 0 to 1 for effects and for music (looping sources), and mute.
struct AudioMix {
    float effects = 1.0f;
    float music = 1.0f;
    bool muted = false;
};

// Plays sources and one-shots. Every play is recorded; without an output device (headless runs,
// tests, no sound card) that record is all that happens. A long run (a window) bounds the record with
// keepLatestRecords, so it keeps the latest plays instead of growing for as long as the game runs.
class Audio {
public:
    virtual ~Audio() = default;

    // Play from the start of the clip; a source that is playing restarts.
    void play(AudioSource& source, const Vec3& position);
    void pause(AudioSource& source);
    void playOneShot(const AudioClip* clip, const Vec3& position);
    double now() const { return now_; }

    void beginFrame(int frame, double now) {
        frame_ = frame;
        now_ = now;
        update();
    }
    // The mix applies to what plays from now on and to what is sounding; a device turns each sound to
    // its new level over kRampSeconds, so no change clicks. While muted, the music stands still and
    // goes on from where it stood when unmuted.
    static constexpr float kRampSeconds = 0.05f;
    void setMix(const AudioMix& mix);
    const AudioMix& mix() const { return mix_; }
    // While paused nothing sounds; what was sounding goes on where it stopped when resumed (the
    // program's pause: its window has lost the focus).
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // While held, what was sounding when the hold began fades out and stands still, and goes on from
    // there when the hold ends; sounds started during the hold play (the scene's pause: the level's
    // sounds wait while its pause menu may still sound).
    void setHeld(bool held);
    bool held() const { return held_; }

    // A device that decodes its clips may start on these now, so that their first plays need not wait
    // for it. They stay, unchanged, for as long as this lives.
    virtual void decodeAhead(std::span<const AudioClip* const> /*clips*/) {}

    const std::vector<SoundRecord>& records() const { return records_; }
    void clearRecords() { records_.clear(); }
    // From now on the record holds at least the latest `count` plays and never more than twice that;
    // 0 (the default) keeps every play.
    void keepLatestRecords(size_t count) {
        recordLimit_ = count;
        records_.reserve(2 * count);
    }
    // Room for `count` plays in the record, so that a run keeping every play (a headless run's dump)
    // does not grow it while it plays.
    void reserveRecords(size_t count) { records_.reserve(count); }

protected:
    // A real backend starts the clip and returns a handle to that play (-1 when nothing plays);
    // stopOutput ends that play if it is still sounding.
    virtual int output(const AudioClip&, bool /*loop*/, float /*volume*/) { return -1; }
    virtual void stopOutput(int /*play*/) {}
    virtual void applyMix() {}
    virtual void pauseOutput(bool /*paused*/) {}
    virtual void holdOutput(bool /*held*/) {}
    // Once a frame, on the game's thread.
    virtual void update() {}
    // The mix's gain for a play: the music gain for a looping sound, else the effects gain.
    float gain(bool loop) const;

private:
    void record(const AudioClip& clip, const Vec3& position);
    std::vector<SoundRecord> records_;
    size_t recordLimit_ = 0;
    AudioMix mix_;
    bool paused_ = false;
    bool held_ = false;
    int frame_ = 0;
    double now_ = 0.0;
};
