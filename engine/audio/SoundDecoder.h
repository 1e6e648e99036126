#pragma once
// Decodes a sound file (PCM WAV or Ogg Vorbis) into the mixer's format, interleaved signed 16-bit
// samples, and never more than a given length of it: a few MB of compressed silence can hold hours,
// which decoded whole would take gigabytes. Ogg Vorbis is decoded a block at a time and stops at the
// length; a WAV file's samples (no more than its file) are cut there before they are converted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SoundDecoder {
public:
    // Longer than any piece of the game's music, at a fraction of the memory the audit's 3-hour file
    // took (about 100 MB at 44.1 kHz in stereo).
    static constexpr double kMaxSeconds = 600.0;

    struct Pcm {
        std::vector<int16_t> samples;
        // The file held more than the length asked for.
        bool cut = false;
    };

    // Throws std::runtime_error saying why the bytes cannot be decoded.
    static Pcm decode(const std::string& bytes, int frequency, int channels, double maxSeconds);
};
