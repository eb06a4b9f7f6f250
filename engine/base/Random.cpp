/*
 * Runs two separate generators: a Mersenne Twister owned by the current context, and a 64-bit
 * counter per thread for play. seedRandom() resets both, the second for the calling thread alone,
 * while seedPlayRandom() leaves the first untouched.
 */
#include "engine/base/Random.h"

#include "engine/base/Current.h"

namespace sugar {

RandomSource::RandomSource() : generator_(std::random_device{}()) {}

void RandomSource::seed(uint64_t seed) {
    // The Twister takes its seed modulo 2^32, so seeds that differ only in the high half start it
    // alike; playState keeps all 64 bits.
    generator_.seed(static_cast<std::mt19937::result_type>(seed));
}

uint32_t RandomSource::next() {
    return generator_();
}

namespace {

// SplitMix64: eight bytes of state, cheap to save and restore.
thread_local uint64_t playState = std::random_device{}();

} // namespace

void seedRandom(uint64_t seed) {
    Current<RandomSource>::get()->seed(seed);
    seedPlayRandom(seed);
}

uint32_t random32() {
    return Current<RandomSource>::get()->next();
}

float random01() {
    // The shift leaves 24 bits, which a float holds exactly, so the top value is 16777215/16777216
    // and rounding can't yield 1.
    return static_cast<float>(random32() >> 8) / 16777216.0f;
}

float randomMinus1To1() {
    return random01() * 2.0f - 1.0f;
}

void seedPlayRandom(uint64_t seed) {
    playState = seed;
}

uint32_t playRandom32() {
    // Only this addition changes the state; the mixing below works on a copy, so restoring
    // playState replays the same values.
    uint64_t z = (playState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

float playRandom01() {
    return static_cast<float>(playRandom32() >> 8) / 16777216.0f;
}

uint64_t playRandomState() {
    return playState;
}

void setPlayRandomState(uint64_t state) {
    playState = state;
}

} // namespace sugar
