/*
 * Keeps the game's own account of sound, by frame clock and clip length, and hands the audible
 * part to virtual hooks a device overrides. A source therefore starts, ends and is recorded alike
 * with or without a device.
 */
#include "engine/audio/Audio.h"

#include "engine/core/MissingReference.h"

#include <cstddef>
#include <memory>

void Audio::record(const AudioClip& clip, const Vec3& position) {
    // Trimming in bulk spares a shift on each play: with a limit of 3, the play that finds 6
    // records drops the oldest 4 and becomes the third.
    if (recordLimit_ > 0 && records_.size() >= 2 * recordLimit_)
        records_.erase(records_.begin(), records_.end() - std::ptrdiff_t(recordLimit_ - 1));
    records_.push_back(SoundRecord{clip.name, frame_, position});
}

void Audio::play(AudioSource& source, const Vec3& position) {
    // Thrown before anything changes, so a sound already playing continues.
    if (source.clip == nullptr) throw MissingReference("audio source has no clip");
    if (source.output_ >= 0) stopOutput(source.output_);
    record(*source.clip, position);
    source.playing_ = true;
    source.audio_ = this;
    source.endsAt_ = now_ + source.clip->length;
    source.output_ = output(*source.clip, source.loop, source.volume);
}

void Audio::pause(AudioSource& source) {
    if (source.output_ >= 0) stopOutput(source.output_);
    source.output_ = -1;
    source.playing_ = false;
}

void Audio::playOneShot(const AudioClip* clip, const Vec3& position) {
    if (clip == nullptr) throw MissingReference("sound clip is not set");
    record(*clip, position);
    output(*clip, false, 1.0f);
}

void Audio::setMix(const AudioMix& mix) {
    mix_ = mix;
    applyMix();
}

void Audio::setPaused(bool paused) {
    // A repeated resume must stop here, or MixerAudio would add the pause to its start times
    // twice.
    if (paused_ == paused) return;
    paused_ = paused;
    pauseOutput(paused);
}

void Audio::setHeld(bool held) {
    if (held_ == held) return;
    held_ = held;
    holdOutput(held);
}

float Audio::gain(bool loop) const {
    return mix_.muted ? 0.0f : (loop ? mix_.music : mix_.effects);
}

AudioSource::~AudioSource() {
    if (audio_ != nullptr) audio_->pause(*this);
}

void AudioSource::reset() {
    std::destroy_at(this);
    std::construct_at(this);
}

bool AudioSource::isPlaying() const {
    // A set playing_ implies a set audio_, since play() assigns both.
    return playing_ && (loop || audio_->now() < endsAt_);
}
