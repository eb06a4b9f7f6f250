/*
 * Shows one board piece as a sprite whose frame follows from its type and state. `init` checks
 * that the frame is loaded and hands over to `setType`, which also serves later changes; both take
 * the file name from `getSpriteName`. Ice is a tagged child sprite, so it can come and go without
 * touching the candy's own frame.
 */
#include "Classes/passmode/Candy.h"

#include "engine/actions/FadeIn.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"

#include <cstdio>

namespace passmode {

Candy* Candy::create(int type, int stateIndex) {
    return sugar::createAutoreleased<Candy>(type, stateIndex);
}

Candy::~Candy() = default;

bool Candy::init(int type, int stateIndex) {
    // Set before the test below, since `isNormalType` reads the member.
    this->type = type;
    this->stateIndex = stateIndex;
    // An iced candy is its plain frame under the ice, so that is the frame it needs.
    bool iced = isNormalType() && stateIndex == STATE_ICED;
    std::string name = getSpriteName(type, iced ? STATE_PLAIN : stateIndex);
    if (!sugar::SpriteFrameCache::getInstance()->findSpriteFrame(name)) {
        SUGAR_LOGE("Candy: no frame \"%s\" for piece %d in state %d", name.c_str(), type,
                   stateIndex);
        return false;
    }
    if (!Sprite::init(name)) return false;
    setAnchorPoint(sugar::Vec2(0.5f, 0.5f));
    // `Sprite::init` has shown only the plain frame of an iced candy; this adds the ice.
    setType(type, stateIndex);
    return true;
}

std::string Candy::getSpriteName(int type, int stateIndex) {
    // These types have one picture each, whatever the state.
    switch (type) {
    case POWER_S:
        return "thunder_s.png";
    case POWER_BZ:
        return "bomb.png";
    case POWER_CS:
        return "cm.png";
    case COOKIE:
        return "k_nl.png";
    case COOKIE_LAYERED:
        return "k_nl_1.png";
    case COOKIE_BLOCK:
        return "k_nl_2.png";
    case BREAD:
        return "bread_0.png";
    case BREAD_LAYERED:
        return "bread_1.png";
    case BREAD_HARD:
        return "bread_2.png";
    case QKL:
        return "K_qkl.png";
    case ICE:
        return "k_bzz.png";
    case CAKE:
        return "cake.png";
    case DONUT:
        return "donut.png";
    default:
        break;
    }
    char name[48];
    // A type in this range is numbered from 1100, so 1103 would give "candy3.png"; a coloured
    // candy of type 3 in state 1 gives "v3_1.png".
    if (type >= XR_FIRST && type <= XR_LAST)
        std::snprintf(name, sizeof name, "candy%d.png", type - 1100);
    else
        std::snprintf(name, sizeof name, "v%d_%d.png", type, stateIndex);
    return name;
}

void Candy::setType(int type, int stateIndex) {
    this->type = type;
    this->stateIndex = stateIndex;
    if (!isNormalType()) {
        // An ice sprite left from before stays.
        setSpriteFrame(getSpriteName(type, stateIndex));
        return;
    }
    // Taken off first, so icing an iced candy again does not stack a second sprite.
    removeChildByTag(kIceTag);
    if (stateIndex == STATE_ICED) {
        setSpriteFrame(getSpriteName(type, STATE_PLAIN));
        sugar::Sprite* ice = sugar::Sprite::create(getSpriteName(ICE, 0));
        // Read after the frame change, so the ice is centred on the frame now shown.
        const sugar::Size& size = getContentSize();
        ice->setPosition(sugar::Vec2(size.width / 2, size.height / 2));
        addChild(ice, 0, kIceTag);
    } else {
        setSpriteFrame(getSpriteName(type, stateIndex));
    }
}

void Candy::remove() {
    // The fade starts from invisible. Until `RemoveSelf` runs, the candy is still its parent's
    // child with an action running, which `BoardView::standsStill` counts as movement.
    setOpacity(0);
    runAction(sugar::Sequence::create(
        {sugar::Spawn::create({sugar::FadeIn::create(0.3f), sugar::ScaleTo::create(0.3f, 0)}),
         sugar::RemoveSelf::create()}));
}

} // namespace passmode
