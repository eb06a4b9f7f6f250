// Sprite frames by name: the frames of the loaded sprite sheets, and whole images.
//
// A sheet is a property list: "frames" maps each frame name to its "frame" rectangle
// "{{x,y},{w,h}}" in texture pixels, "offset" "{x,y}", "rotated" and "sourceSize" "{w,h}";
// "metadata" names the "textureFileName" (next to the sheet; else the sheet's name with .png).
// A name that no loaded sheet holds is tried as an image file, so "images/bg_toast.png" works
// with or without a sheet; a name found nowhere is logged and gives null. A frame whose
// rectangle leaves its texture is logged and left out.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

#include <map>
#include <string>

namespace sugar {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    // The current engine context's (engine/platform/EngineContext.h).
    static SpriteFrameCache* getInstance();

    // Loads the frames of a sheet (again does nothing). False and a logged error naming the
    // file when it or its texture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Adds the frames of a sheet's root dictionary over the texture; returns how many.
    int addSpriteFramesWithDictionary(const ValueMap& root, Texture2D* texture,
                                      const std::string& source);
    // Adds one frame under the name (replacing one of that name).
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of that name, else the image file of that name as a frame; null and a logged
    // error naming it when neither exists.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // The loaded frame of that name or null, with no image fallback and no log.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    // Forgets every frame and every loaded sheet.
    void removeSpriteFrames();
    // Forgets the frames of one sheet.
    void removeSpriteFramesFromFile(const std::string& plist);
    size_t count() const { return frames_.size(); }

private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::vector<std::string>> sheets_; // sheet -> its frame names
};

} // namespace sugar
