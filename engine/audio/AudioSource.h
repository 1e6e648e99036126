#pragma once
#include "engine/audio/AudioClip.h"

class Audio;

// An audio source on a scene object. Played and paused through Audio.
class AudioSource {
public:
    const AudioClip* clip = nullptr;
    bool loop = false;
    bool playOnStart = false;
    float volume = 1.0f;

    bool isPlaying() const;

private:
    friend class Audio;
    bool playing_ = false;
    double endsAt_ = 0.0;
    int channel_ = -1;
    const Audio* audio_ = nullptr;
};
