// The one random source of the engine and the game, seedable so that a scripted or tested run
// plays the same every time.
#pragma once

#include <cstdint>
#include <random>

namespace sugar {

// The engine's random source: what seedRandom() seeds and random32() draws from. The current
// engine context owns the one in use.
class RandomSource {
public:
    RandomSource();
    void seed(uint64_t seed);
    uint32_t next();

private:
    std::mt19937 generator_;
};

// Reseeds the generator, and this thread's play source with the same seed.
void seedRandom(uint64_t seed);
// A uniform 32-bit value.
uint32_t random32();
// A uniform float in [0, 1).
float random01();
// A uniform float in [-1, 1).
float randomMinus1To1();

// The rules of play draw from a source of their own (new candies, shuffles, the bonus picks),
// so what a level deals depends only on the seed and the moves made, not on how many particles
// were drawn meanwhile. Each thread has its own, so a tool may play many games at once.
void seedPlayRandom(uint64_t seed);
uint32_t playRandom32();
// A uniform float in [0, 1) from the play source.
float playRandom01();
// The play source's whole state, to put it back after trying a move out.
uint64_t playRandomState();
void setPlayRandomState(uint64_t state);

} // namespace sugar
