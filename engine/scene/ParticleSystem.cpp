/*
 * Reads a particle effect's settings from a plist and runs the effect as a scene node, from birth
 * through motion to drawing. Both `init` forms end in the same path, which stores the config,
 * looks up the picture and resets the emitter. Entering the scene schedules `update`, which gives
 * birth through `emit`, ages and moves the living particles, and may take the finished node out of
 * its parent. Particle positions are kept in the parent's space, so sparks already born stay
 * behind when the node moves. `visit` must therefore save the parent's transform before `draw` can
 * place them.
 */
#include "engine/scene/ParticleSystem.h"

#include "engine/backend/Renderer.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/PlistReader.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sugar {
namespace {

constexpr float kDegrees = 3.14159265358979f / 180;
// Far above any effect's need; a file asking for more is wrong, and would eat the memory.
constexpr int kMostParticles = 10000;

// Reads the settings of one file, logging each key that is missing or of the wrong kind.
class ConfigReader {
public:
    // Keeps references to both arguments, so the map and the file name must outlive the reader.
    ConfigReader(const ValueMap& root, const std::string& file) : root_(root), file_(file) {}

    // Integers are accepted as well as reals, so a plist may write 5 for 5.0.
    float number(const char* key) {
        const Value* v = find(key);
        if (!v) return 0;
        if (v->type() != Value::Type::Real && v->type() != Value::Type::Integer)
            return wrongKind(key, "a number"), 0;
        return v->asFloat();
    }
    bool flag(const char* key) {
        const Value* v = find(key);
        if (!v) return false;
        if (v->type() != Value::Type::Bool) return wrongKind(key, "true or false"), false;
        return v->asBool();
    }
    std::string text(const char* key) {
        const Value* v = find(key);
        if (!v) return "";
        if (v->type() != Value::Type::String) return wrongKind(key, "a string"), "";
        return v->asString();
    }
    Color4F color(const char* key) {
        std::string s = text(key);
        Color4F c{0, 0, 0, 0};
        if (s.empty()) return c;
        char end = 0;
        // Five conversions must succeed: four floats and the closing brace, caught by %c. A list
        // with only three numbers stops at the brace and counts 3, so it is refused.
        if (std::sscanf(s.c_str(), " {%f ,%f ,%f ,%f %c", &c.r, &c.g, &c.b, &c.a, &end) != 5 ||
            end != '}') {
            wrongKind(key, "a colour \"{r,g,b,a}\"");
            // A fresh value is returned because sscanf may already have filled some channels of
            // `c`.
            return Color4F{0, 0, 0, 0};
        }
        return c;
    }

private:
    const Value* find(const char* key) {
        auto it = root_.find(key);
        if (it != root_.end()) return &it->second;
        SUGAR_LOGE("ParticleSystem: %s lacks \"%s\"; 0 is used", file_.c_str(), key);
        return nullptr;
    }
    void wrongKind(const char* key, const char* kind) {
        SUGAR_LOGE("ParticleSystem: %s: \"%s\" is not %s; 0 is used", file_.c_str(), key, kind);
    }

    const ValueMap& root_;
    const std::string& file_;
};

// A factor of -1 turns 2 with variance 0.5 into 1.5, and a factor of 1 gives 2.5; zero variance
// gives the value back.
float vary(float value, float variance) {
    return value + variance * randomMinus1To1();
}

// Each channel draws its own random number, so a variance can shift the hue and not just the
// brightness. The result is held within 0..1.
Color4F varyColor(const Color4F& c, const Color4F& v) {
    auto one = [](float value, float variance) {
        return std::clamp(vary(value, variance), 0.0f, 1.0f);
    };
    return {one(c.r, v.r), one(c.g, v.g), one(c.b, v.b), one(c.a, v.a)};
}

} // namespace

// On failure returns false and leaves `out` untouched, since the settings are gathered in a local
// copy first. A missing or mistyped key is not a failure: it is logged and read as zero.
bool ParticleConfig::read(const std::string& file, ParticleConfig& out) {
    Value root = PlistReader::readPlist(file); // logs what is wrong
    if (root.isNull()) return false;
    if (root.type() != Value::Type::Map) {
        SUGAR_LOGE("ParticleSystem: %s is not a dictionary of settings", file.c_str());
        return false;
    }
    ConfigReader r(root.asMap(), file);
    ParticleConfig c;
    c.texture = r.text("texture");
    float most = r.number("maxParticles");
    // Clamped while still a float, before the cast to int: 25000 becomes 10000 and a negative
    // count becomes 0.
    c.maxParticles = static_cast<int>(std::clamp(most, 0.0f, float(kMostParticles)));
    if (most > kMostParticles)
        SUGAR_LOGE("ParticleSystem: %s asks for %g particles; %d are allowed", file.c_str(), most,
                   kMostParticles);
    c.duration = r.number("duration");
    c.emissionRate = std::max(0.0f, r.number("emissionRate"));
    c.lifespan = r.number("lifespan");
    c.lifespanVariance = r.number("lifespanVariance");
    c.positionVariance = Vec2(r.number("positionVarianceX"), r.number("positionVarianceY"));
    c.angle = r.number("angle");
    c.angleVariance = r.number("angleVariance");
    c.speed = r.number("speed");
    c.speedVariance = r.number("speedVariance");
    c.gravity = Vec2(r.number("gravityX"), r.number("gravityY"));
    c.startSize = r.number("startSize");
    c.startSizeVariance = r.number("startSizeVariance");
    // -1 here makes particles keep their starting size (see `emit`); a missing key reads as 0, so
    // they shrink to nothing instead.
    c.endSize = r.number("endSize");
    c.endSizeVariance = r.number("endSizeVariance");
    c.startSpin = r.number("startSpin");
    c.startSpinVariance = r.number("startSpinVariance");
    c.endSpin = r.number("endSpin");
    c.endSpinVariance = r.number("endSpinVariance");
    c.startColor = r.color("startColor");
    c.startColorVariance = r.color("startColorVariance");
    c.endColor = r.color("endColor");
    c.endColorVariance = r.color("endColorVariance");
    c.additive = r.flag("additive");
    out = c;
    return true;
}

ParticleSystem* ParticleSystem::create(const std::string& file) {
    return createAutoreleased<ParticleSystem>(file);
}

ParticleSystem* ParticleSystem::create(const ParticleConfig& config) {
    return createAutoreleased<ParticleSystem>(config);
}

// Succeeds even when the file can't be read, so the caller still gets a node, just one without an
// effect.
bool ParticleSystem::init(const std::string& file) {
    ParticleConfig config; // emits nothing and lasts no time when the file is unusable
    ParticleConfig::read(file, config);
    file_ = file;
    return init(config);
}

bool ParticleSystem::init(const ParticleConfig& config) {
    config_ = config;
    loadTexture();
    resetSystem();
    return true;
}

void ParticleSystem::loadTexture() {
    // Cleared first so that a config without a texture doesn't keep the picture of an earlier one.
    picture_ = TexturePicture();
    if (config_.texture.empty()) return;
    // A missing picture is logged by the cache; the particles then live unseen.
    picture_ = TexturePicture::fromFrame(
        SpriteFrameCache::getInstance()->getSpriteFrameByName(config_.texture));
}

void ParticleSystem::describe(ValueMap& out) const {
    Node::describe(out);
    out["file"] = file_;
}

// Ends births only; particles already alive go on until their time runs out in `update`.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

// Drops the living particles at once and starts the duration again from zero.
void ParticleSystem::resetSystem() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::emit() {
    float life = vary(config_.lifespan, config_.lifespanVariance);
    // Also guards the divisions by `life` below. The caller still counts this as a birth, so the
    // loop there moves on.
    if (life <= 0) return;
    Particle p;
    // The node's own origin in its parent's space. Its rotation and scale don't turn the velocity
    // or stretch the position variance.
    Vec2 origin = nodeToParentTransform().apply(Vec2());
    p.position = Vec2(origin.x + vary(0, config_.positionVariance.x),
                      origin.y + vary(0, config_.positionVariance.y));
    // Measured from the right towards up: 90 degrees sends a particle straight up.
    float angle = vary(config_.angle, config_.angleVariance) * kDegrees;
    float speed = vary(config_.speed, config_.speedVariance);
    p.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    p.size = std::max(0.0f, vary(config_.startSize, config_.startSizeVariance));
    // With -1 the step below is 0 and the end variance is ignored.
    float endSize = config_.endSize == -1
                        ? p.size
                        : std::max(0.0f, vary(config_.endSize, config_.endSizeVariance));
    // Change per second: from size 10 to 4 over 2 seconds is -3. Spin and colour steps work the
    // same way.
    p.sizeStep = (endSize - p.size) / life;
    p.spin = vary(config_.startSpin, config_.startSpinVariance);
    p.spinStep = (vary(config_.endSpin, config_.endSpinVariance) - p.spin) / life;
    p.color = varyColor(config_.startColor, config_.startColorVariance);
    Color4F end = varyColor(config_.endColor, config_.endColorVariance);
    p.colorStep = {(end.r - p.color.r) / life, (end.g - p.color.g) / life,
                   (end.b - p.color.b) / life, (end.a - p.color.a) / life};
    p.timeLeft = life;
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Sparks and twinkles are decoration: a frame that only moves them may be skipped.
    Node::AmbientChanges ambient;
    // Taken before anything dies, so the frame that loses the last particle still counts as a
    // change and its picture gets erased.
    const bool hadParticles = !particles_.empty();
    if (active_) {
        elapsed_ += dt;
        // A negative duration never ends. The frame that passes the limit gives no births.
        if (config_.duration >= 0 && elapsed_ > config_.duration) {
            stopSystem();
        } else if (config_.emissionRate > 0) {
            // Fractions carry over between frames: 30 a second over 0.05 s adds 1.5, so one is
            // born and 0.5 waits.
            emitCounter_ += config_.emissionRate * dt;
            while (emitCounter_ >= 1 && particles_.size() < size_t(config_.maxParticles)) {
                emit();
                emitCounter_ -= 1;
            }
            // A full system does not save up births for later.
            emitCounter_ = std::min(emitCounter_, 1.0f);
        }
    }
    // Particles born just above are aged by this same step.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeLeft -= dt;
        if (p.timeLeft <= 0) {
            // The last particle fills the gap, so removal is cheap but order isn't kept. `i` stays
            // put because the moved one hasn't been stepped yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes first, so the move already uses this frame's gravity.
        p.velocity = p.velocity + config_.gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.sizeStep * dt);
        p.spin += p.spinStep * dt;
        p.color = {p.color.r + p.colorStep.r * dt, p.color.g + p.colorStep.g * dt,
                   p.color.b + p.colorStep.b * dt, p.color.a + p.colorStep.a * dt};
        ++i;
    }
    if (hadParticles || !particles_.empty()) markDrawChanged();
    // Kept as the final step, because removal may give up the parent's reference to this node.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) removeFromParent();
}

void ParticleSystem::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    // `draw` is handed the node's own transform, which would apply the node's position a second
    // time.
    parentWorld_ = parentWorld;
    Node::visit(renderer, parentWorld);
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform&) {
    if (picture_.empty() || particles_.empty()) return;
    const Color3B& tint = getDisplayedColor();
    float opacity = getDisplayedOpacity() / 255.0f;
    BlendMode before = renderer.getBlendMode();
    renderer.setBlendMode(config_.additive ? BlendMode::Additive : BlendMode::Normal);
    for (const Particle& p : particles_) {
        float h = p.size / 2;
        if (h <= 0) continue;
        float rad = p.spin * kDegrees, cs = std::cos(rad), sn = std::sin(rad);
        Vec2 corners[4];
        // Corner order is bottom left, bottom right, top left, top right. With h = 5 and a spin of
        // 90, the top right corner (5, 5) lands at (5, -5).
        const float dx[4] = {-h, h, -h, h}, dy[4] = {-h, -h, h, h};
        for (int k = 0; k < 4; ++k) // clockwise on screen for a positive spin
            corners[k] = parentWorld_.apply(Vec2(p.position.x + dx[k] * cs + dy[k] * sn,
                                                 p.position.y - dx[k] * sn + dy[k] * cs));
        Color4F c{p.color.r * tint.r / 255.0f, p.color.g * tint.g / 255.0f,
                  p.color.b * tint.b / 255.0f, p.color.a * opacity};
        picture_.drawCorners(renderer, corners, c.toBytes());
    }
    // Puts back the mode found on entry, so an additive effect doesn't change how later nodes are
    // drawn.
    renderer.setBlendMode(before);
}

} // namespace sugar
