/*
 * Holds the frames and timing that Animate plays. The duration is worked out on request, but
 * Animate copies it when made: frames added later join the play without lengthening it.
 */
#include "engine/actions/Animation.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace sugar {

Animation* Animation::create(float delayPerUnit, unsigned loops) {
    return createAutoreleased<Animation>(delayPerUnit, loops);
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    Animation* animation = create(delayPerUnit, loops);
    // Null frames drop out here, so they take no time in getDuration() either.
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    return animation;
}

bool Animation::init(float delayPerUnit, unsigned loops) {
    // The setters apply the limits: a negative delay becomes 0 and 0 loops become 1.
    setDelayPerUnit(delayPerUnit);
    setLoops(loops);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        SUGAR_LOGE("Animation: a null sprite frame is left out");
        return;
    }
    frames_.emplace_back(frame);
}

bool Animation::addSpriteFrameWithName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return false;
    addSpriteFrame(frame);
    return true;
}

double Animation::getDuration() const {
    // 4 frames of 0.1 s over 2 loops last about 0.8 s; no frames give 0.
    return double(frames_.size()) * delay_ * loops_;
}

} // namespace sugar
