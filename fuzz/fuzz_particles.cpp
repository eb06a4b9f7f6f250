// Particle files on arbitrary bytes, read from disk as the game reads them: a file that reads
// gives settings within their bounds, and an emitter made of them runs for a second without
// passing its particle limit.
#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/ParticleSystem.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    static const std::string path = "/tmp/fuzz-particles-" + std::to_string(::getpid()) + ".plist";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    sugar::ParticleConfig config;
    if (!sugar::ParticleConfig::read(path, config)) return 0;
    fuzzsupport::require(config.maxParticles >= 0 && config.maxParticles <= 10000,
                         "the particle limit is within 0..10000");
    fuzzsupport::require(config.emissionRate >= 0 || std::isnan(config.emissionRate),
                         "the emission rate is not negative");
    config.texture.clear(); // no picture: the emitter alone is under test
    if (sugar::ParticleSystem* system = sugar::ParticleSystem::create(config)) {
        for (int frame = 0; frame < 60; ++frame) {
            system->update(1.0f / 60);
            fuzzsupport::require(system->getParticleCount() <= size_t(config.maxParticles),
                                 "an emitter never passes its particle limit");
        }
    }
    sugar::AutoreleasePool::current().drain();
    return 0;
}
