#pragma once
#include "engine/audio/AudioClip.h"

class Audio;

// An audio source on a scene object. Played and paused through Audio; a source that goes away stops
// its sound, so it must not outlive the Audio that played it.
class AudioSource {
public:
    AudioSource() = default;
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    const AudioClip* clip = nullptr;
    bool loop = false;
    bool playOnStart = false;
    float volume = 1.0f;

    bool isPlaying() const;
    // Stops what it plays and makes it as new, in the same storage (a spawned object's source kept
    // for the object's next spawn).
    void reset();

private:
    friend class Audio;
    bool playing_ = false;
    double endsAt_ = 0.0;
    int output_ = -1;
    Audio* audio_ = nullptr;
};
