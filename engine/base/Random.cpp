#include "engine/base/Random.h"

#include <random>

namespace sugar {
namespace {

std::mt19937& generator() {
    static std::mt19937 gen(std::random_device{}());
    return gen;
}

} // namespace

void seedRandom(uint64_t seed) {
    generator().seed(static_cast<std::mt19937::result_type>(seed));
}

uint32_t random32() {
    return generator()();
}

float random01() {
    return static_cast<float>(random32() >> 8) / 16777216.0f;
}

float randomMinus1To1() {
    return random01() * 2.0f - 1.0f;
}

} // namespace sugar
