/*
 * Builds a demo screen of five gems in a row over a plain backdrop. init() does all the work once,
 * measuring the row from the director's visible size, so the design resolution must be set
 * beforehand. After that the endless actions given to each gem do the moving, and no per-frame
 * code is needed here.
 */
#include "host/EngineDemoScene.h"

#include "engine/actions/EaseSineIn.h"
#include "engine/actions/EaseSineOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

#include <string>

namespace {

constexpr int kGemColours = 5;

} // namespace

EngineDemoScene* EngineDemoScene::scene() {
    return sugar::createAutoreleased<EngineDemoScene>();
}

bool EngineDemoScene::init() {
    if (!Scene::init()) return false;
    setName("engineDemo");
    const sugar::Size visible = sugar::Director::getInstance()->getVisibleSize();

    auto* backdrop = sugar::LayerColor::create(sugar::Color4B{255, 214, 232, 255});
    backdrop->setName("backdrop");
    addChild(backdrop);

    sugar::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("syms.plist");
    // Six gaps for five gems leave the same space at both edges: a width of 300 puts them at 50,
    // 100, 150, 200 and 250.
    const float gap = visible.width / (kGemColours + 1);
    for (int i = 0; i < kGemColours; ++i) {
        auto* gem = sugar::Sprite::create("syms/" + std::to_string(i) + ".png");
        gem->setName("gem");
        gem->setTag(i);
        gem->setPosition(gap * (i + 1), visible.height / 2);
        // Neighbours move out of step so the row reads as a wave.
        const float lift = i % 2 == 0 ? 24.0f : -24.0f;
        // The two moves cancel out, so a gem is back at its start every 1.6 seconds and does not
        // drift.
        gem->runAction(sugar::RepeatForever::create(sugar::Sequence::create(
            {sugar::EaseSineOut::create(sugar::MoveBy::create(0.8f, sugar::Vec2(0, lift))),
             sugar::EaseSineIn::create(sugar::MoveBy::create(0.8f, sugar::Vec2(0, -lift)))})));
        gem->runAction(sugar::RepeatForever::create(sugar::RotateBy::create(4.0f, 360)));
        addChild(gem);
    }
    return true;
}
