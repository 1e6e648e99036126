/*
 * A seeded xorshift128+ generator whose two state words determine every later result. The range,
 * value and sphere methods all draw from next(), so adding or reordering draws changes what
 * follows.
 */
#include "engine/core/Random.h"

namespace {
// Advances x through the reference, so two calls in a row give two different words and the state
// is never all zero, where xorshift would stay stuck.
uint64_t splitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void Random::setSeed(uint64_t seed) {
    uint64_t x = seed;
    state_[0] = splitMix(x);
    state_[1] = splitMix(x);
}

void Random::setState(const std::array<uint64_t, 2>& s) {
    state_[0] = s[0];
    state_[1] = s[1];
}

uint64_t Random::next() {
    // xorshift128+
    uint64_t s1 = state_[0];
    const uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return state_[1] + s0;
}

int Random::range(int a, int b) {
    if (a == b) return a;
    const int lo = a < b ? a : b;
    const int hi = a < b ? b : a;
    // The larger bound is excluded: range(0, 3) and range(3, 0) both give 0 to 2.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(next() % span));
}

float Random::value() {
    return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24);
}

float Random::range(float a, float b) {
    // Dividing by 2^24 - 1 lets t reach 1, whereas value() stays below it.
    const float t = static_cast<float>(next() >> 40) / static_cast<float>((1ull << 24) - 1);
    return a + (b - a) * t;
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        const Vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}
