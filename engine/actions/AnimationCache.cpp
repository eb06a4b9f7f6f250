/*
 * Keeps one held animation per name in a map. A failed lookup is logged and gives null, while
 * removing an unknown name does nothing.
 */
#include "engine/actions/AnimationCache.h"

#include "engine/actions/Animation.h"
#include "engine/base/Current.h"
#include "engine/base/Log.h"

namespace sugar {

AnimationCache* AnimationCache::getInstance() {
    return Current<AnimationCache>::get();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        SUGAR_LOGE("AnimationCache: no animation given for \"%s\"", name.c_str());
        return;
    }
    // Replacing an entry releases only the map's hold on the earlier animation.
    animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    if (it == animations_.end()) {
        SUGAR_LOGE("AnimationCache: no animation named \"%s\"", name.c_str());
        return nullptr;
    }
    // The caller gets a plain pointer and must hold the animation itself to keep it past a
    // removal.
    return it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) {
    animations_.erase(name);
}

void AnimationCache::removeAllAnimations() {
    animations_.clear();
}

} // namespace sugar
