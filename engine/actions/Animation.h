// A frame animation: the sprite frames to show in turn, how long each stays, how many loops.
// An Animate action plays it on a sprite; AnimationCache keeps animations by name.
#pragma once

#include "engine/base/Ref.h"

#include <string>
#include <vector>

namespace sugar {

class SpriteFrame;

class Animation : public Ref {
public:
    // An empty animation with `delayPerUnit` seconds a frame.
    static Animation* create(float delayPerUnit = 0, unsigned loops = 1);
    // The frames (null ones left out, logged) with the delay a frame.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops = 1);
    bool init(float delayPerUnit, unsigned loops);

    // Appends a frame (null is logged and skipped).
    void addSpriteFrame(SpriteFrame* frame);
    // Appends the frame of that name (see SpriteFrameCache::getSpriteFrameByName); false when it
    // cannot be found (logged by the cache, nothing added).
    bool addSpriteFrameWithName(const std::string& name);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }

    // Seconds each frame stays (negative counts as 0).
    float getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(float seconds) { delay_ = seconds > 0 ? seconds : 0; }
    // How many times the frames run (0 counts as 1).
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops > 0 ? loops : 1; }
    // Whether the sprite goes back to the frame it showed before once the animation ends.
    bool getRestoreOriginalFrame() const { return restoreOriginal_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginal_ = restore; }
    // Seconds of one play: frames x delay x loops.
    double getDuration() const;

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginal_ = false;
};

} // namespace sugar
