// The one random source of the engine and the game, seedable so that a scripted or tested run
// plays the same every time.
#pragma once

#include <cstdint>

namespace sugar {

// Reseeds the generator.
void seedRandom(uint64_t seed);
// A uniform 32-bit value.
uint32_t random32();
// A uniform float in [0, 1).
float random01();
// A uniform float in [-1, 1).
float randomMinus1To1();

} // namespace sugar
