// Frame animations by name, made once when a screen is built and played from anywhere.
#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <string>

namespace sugar {

class Animation;

class AnimationCache {
public:
    // The current engine context's (engine/platform/EngineContext.h).
    static AnimationCache* getInstance();

    // Keeps the animation (held) under the name, replacing one of that name.
    void addAnimation(Animation* animation, const std::string& name);
    // The animation of that name; null and a logged error naming it when there is none.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations();
    size_t count() const { return animations_.size(); }

private:
    std::map<std::string, RefPtr<Animation>> animations_;
};

} // namespace sugar
