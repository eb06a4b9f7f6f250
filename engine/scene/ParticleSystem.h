// Sparks, stars and bursts: an emitter that gives birth to particles at a rate, each moving,
// growing, turning and changing colour over its life. The settings come from a particle file
// (a property list with the keys of docs/particle-format.md) or from code (`ParticleConfig`);
// additive blending goes through `Renderer::setBlendMode`.
//
// Particles live in the system's parent space, so moving the emitter does not drag particles
// already born. A system with a finite duration stops emitting when it has passed and, once
// its last particle has died, removes itself from its parent (unless told not to). A file that
// cannot be read gives a system that emits nothing and so removes itself at once.
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Node.h"
#include "engine/scene/TexturePicture.h"

#include <string>
#include <vector>

namespace sugar {

// The settings of an emitter; see the particle file format for each field.
struct ParticleConfig {
    std::string texture;
    int maxParticles = 0;
    float duration = 0;
    float emissionRate = 0;
    float lifespan = 0, lifespanVariance = 0;
    Vec2 positionVariance;
    float angle = 0, angleVariance = 0;
    float speed = 0, speedVariance = 0;
    Vec2 gravity;
    float startSize = 0, startSizeVariance = 0;
    float endSize = 0, endSizeVariance = 0;
    float startSpin = 0, startSpinVariance = 0;
    float endSpin = 0, endSpinVariance = 0;
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F endColor, endColorVariance{0, 0, 0, 0};
    bool additive = false;

    // Reads a particle file; a missing key or a value of the wrong kind is logged with the
    // file's name and takes 0. False (logged) when the file cannot be read at all.
    static bool read(const std::string& file, ParticleConfig& out);
};

class ParticleSystem : public Node {
public:
    // Duration of a system that emits until stopped.
    static constexpr float kForever = -1;

    // The system of a particle file.
    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* create(const ParticleConfig& config);
    bool init(const std::string& file);
    bool init(const ParticleConfig& config);

    const char* kind() const override { return "ParticleSystem"; }
    // Adds "file".
    void describe(ValueMap& out) const override;

    const ParticleConfig& getConfig() const { return config_; }
    const std::string& getFile() const { return file_; }
    // The spread of birth positions around the emitter, in points on each axis (half-ranges).
    void setPositionSpread(const Vec2& spread) { config_.positionVariance = spread; }
    const Vec2& getPositionSpread() const { return config_.positionVariance; }
    void setDuration(float seconds) { config_.duration = seconds; }
    float getDuration() const { return config_.duration; }
    void setEmissionRate(float perSecond) { config_.emissionRate = perSecond; }
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    // Whether it is still emitting.
    bool isActive() const { return active_; }
    // Stops emitting; living particles finish their lives.
    void stopSystem();
    // Starts over: no particles, emitting from the beginning.
    void resetSystem();
    size_t getParticleCount() const { return particles_.size(); }
    // Where a living particle is, in the parent's space.
    Vec2 getParticlePosition(size_t index) const {
        return index < particles_.size() ? particles_[index].position : Vec2();
    }

    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    struct Particle {
        Vec2 position, velocity;
        float size, sizeStep;
        float spin, spinStep;
        Color4F color, colorStep;
        float timeLeft;
    };
    void emit();
    void loadTexture();

    ParticleConfig config_;
    std::string file_;
    TexturePicture picture_;
    std::vector<Particle> particles_;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    bool active_ = true;
    bool autoRemove_ = true;
    AffineTransform parentWorld_;
};

} // namespace sugar
