/*
 * Plays a level's guide as a layer: init() builds the box, hand and prompt once, and next()
 * refills them for each row of the table. It advances from two sides, a touch that guideTouch()
 * says moves on and turnEnded() called by the level scene. steps_ is both the number of steps
 * shown and the index of the next row, while current_ is the step touches are judged by. When the
 * rows run out, end() hides the layer, stops its touches and stores the level reached; the node
 * itself leaves the scene at a later turnEnded().
 */
#include "Classes/passmode/GuideLayer.h"

#include "Classes/ModalDialog.h"
#include "Classes/ScreenUtils.h"
#include "Classes/passmode/PassGameData.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SystemLabel.h"
#include "engine/scene/TextureCache.h"

#include <string>

namespace passmode {

namespace {

// Box, hand and prompt sit above the shade, which is added anew at z-order 0 on each step and must
// not cover them.
constexpr int kPartsZOrder = 10;
constexpr uint8_t kShadeOpacity = 200;
constexpr float kFontSize = 14;

} // namespace

// The guide competes for touches at the same priority as modal dialogs; changing only one of the
// two constants stops the build.
static_assert(GuideLayer::kTouchPriority == kModalDialogTouchPriority);

GuideLayer* GuideLayer::create(int level, float scale, sugar::Vec2 lb, float itemSize) {
    return sugar::createAutoreleased<GuideLayer>(level, scale, lb, itemSize);
}

bool GuideLayer::init(int level, float scale, sugar::Vec2 lb, float itemSize) {
    if (!Layer::init()) return false;
    level_ = level;
    placement_ = GuidePlacement{scale, lb, itemSize};
    const sugar::Size win = sugar::Director::getInstance()->getWinSize();

    // The rectangle marks the stretchable middle of the image, so the border keeps its shape when
    // placeText() resizes the box.
    box_ = sugar::NineSliceSprite::create("passmode_images/bg_guide.png",
                                          sugar::Rect(35, 38, 223, 75));
    addChild(box_, kPartsZOrder);
    label_ =
        sugar::SystemLabel::create("", "Arial", kFontSize, sugar::Size(),
                                   sugar::TextHAlignment::Center, sugar::TextVAlignment::Center);
    label_->setColor(sugar::Color3B(0, 0, 0));
    box_->addChild(label_);
    picture_ = sugar::Sprite::create();
    picture_->setVisible(false);
    box_->addChild(picture_);

    // Added after the box so the fingertip stays in sight where the two meet.
    hand_ = sugar::Sprite::create("share/hand.png");
    // The lower right corner is the anchor, so the hand rocks around its wrist end and next() must
    // offset its position to put the top-left fingertip on the target.
    hand_->setAnchorPoint(sugar::Vec2(1, 0));
    hand_->setVisible(false);
    addChild(hand_, kPartsZOrder);

    prompt_ = sugar::Sprite::create("transparent.png");
    prompt_->setPosition(sugar::Vec2(win.width / 2, 120));
    prompt_->setVisible(false);
    addChild(prompt_, kPartsZOrder);
    auto* promptText =
        sugar::SystemLabel::create(localizedText("guide_continue"), "Arial", kFontSize);
    const sugar::Size promptSize = prompt_->getContentSize();
    promptText->setPosition(sugar::Vec2(promptSize.width / 2, promptSize.height / 2));
    prompt_->addChild(promptText);

    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // Must come last: it fills the nodes created above, and for a level without steps end() turns
    // touches off, which a later setTouchEnabled(true) would undo.
    next();
    return true;
}

bool GuideLayer::shouldShow(int level) {
    // With a stored guide level of 3, level 4 shows its guide and level 3 does not. Whether the
    // level has rows is not checked: level 5 passes but has none, so its guide ends inside init()
    // without raising the stored level.
    return PassGameData::getInstance()->getGuideLevel() < level && level <= kGuideLevels;
}

GuideLayer* GuideLayer::showGuideLayer(sugar::Node* scene, int level, sugar::Node* board) {
    if (!board) return nullptr;
    const float scale = board->getScale();
    const sugar::Size size = board->getContentSize();
    // The board's position is its centre and is used as a screen point. A 350 by 350 board at
    // scale 0.8 centred on (160, 240) gives a lower-left corner of (160 - 140, 240 - 140) = (20,
    // 100).
    return showGuideLayer(scene, level, scale,
                          board->getPosition() -
                              sugar::Vec2(size.width * scale / 2, size.height * scale / 2));
}

GuideLayer* GuideLayer::showGuideLayer(sugar::Node* scene, int level, float scale, sugar::Vec2 lb) {
    // The first step is already laid out when create() returns, so a caller gets either null or a
    // guide that is showing or has already ended.
    if (!scene || !shouldShow(level)) return nullptr;
    GuideLayer* guide = create(level, scale, lb, kItemSize);
    scene->addChild(guide, kZOrder);
    return guide;
}

void GuideLayer::turnEnded(sugar::RefPtr<GuideLayer>& guide) {
    if (!guide) return;
    if (guide->isGuiding) {
        // This call may itself end the guide. It then stays in the scene, invisible, until the
        // next turn end takes the removal path below.
        guide->next();
        return;
    }
    // Removed before the reference is dropped, because the caller's RefPtr keeps the guide alive
    // during the call.
    guide->removeFromParent();
    guide = nullptr;
}

void GuideLayer::next() {
    const char* row = guideRow(level_, steps_);
    if (!row) {
        end();
        return;
    }
    // Undoes a hide() from the move just spent.
    setVisible(true);
    const GuideItem step = GuideItem::fromRow(row);
    // Both animations repeat forever, so without stopping them each step would add another on top.
    // The hand may be stopped mid-rock, which is why its rotation is reset below.
    hand_->stopAllActions();
    prompt_->stopAllActions();
    if (step.hasHand()) {
        const sugar::Size handSize = hand_->getContentSize();
        hand_->setRotation(0);
        // The anchor lies one hand width right of the fingertip and one hand height below it. For
        // a 40 by 50 image pointing at (104, 56), the position is (144, 6).
        hand_->setPosition(step.handPoint(placement_) +
                           sugar::Vec2(handSize.width, -handSize.height));
        hand_->setVisible(true);
        prompt_->setVisible(false);
        hand_->runAction(sugar::RepeatForever::create(sugar::Sequence::create(
            {sugar::DelayTime::create(1), sugar::RotateTo::create(0.25f, 5),
             sugar::DelayTime::create(0.25f), sugar::RotateTo::create(0.25f, 0)})));
    } else {
        hand_->setVisible(false);
        prompt_->setVisible(true);
        prompt_->runAction(sugar::RepeatForever::create(
            sugar::Sequence::create({sugar::FadeIn::create(0.5f), sugar::FadeOut::create(0.5f)})));
    }
    placeShade(step);
    placeText(step);
    // From here touches are judged by the new step. Level 1 has three rows, so steps_ reaches 3
    // and the fourth call to next() finds no row and ends the guide.
    current_ = step;
    ++steps_;
}

void GuideLayer::hide() {
    setVisible(false);
}

void GuideLayer::end() {
    setVisible(false);
    setTouchEnabled(false);
    // A guide that has run to its end is not shown again, nor those of the levels before it.
    if (isGuiding && steps_ > 0) {
        PassGameData* data = PassGameData::getInstance();
        if (data->getGuideLevel() < level_) data->setGuideLevel(level_);
    }
    // Cleared after the check above, which reads it so that only the first end of a guide can
    // store its level.
    isGuiding = false;
}

void GuideLayer::placeShade(const GuideItem& step) {
    // The old shade has to go, or its dark layer would cover the new step's opening.
    if (shade_) shade_->removeFromParent();
    auto* stencil = sugar::DrawNode::create();
    // Without a highlight the stencil stays empty, and the inverted clipping then darkens the
    // whole screen. The rectangle is in screen points but drawn in layer coordinates, so the layer
    // must stay at the screen's origin.
    if (step.clipVisible > 0) {
        const sugar::Rect r = step.highlight(placement_);
        stencil->drawPolygon({sugar::Vec2(r.minX(), r.minY()), sugar::Vec2(r.maxX(), r.minY()),
                              sugar::Vec2(r.maxX(), r.maxY()), sugar::Vec2(r.minX(), r.maxY())},
                             sugar::Color4F(1, 1, 1, 1));
    }
    shade_ = sugar::ClippingNode::create(stencil);
    shade_->setInverted(true);
    const sugar::Size win = sugar::Director::getInstance()->getWinSize();
    shade_->addChild(
        sugar::LayerColor::create(sugar::Color4B(0, 0, 0, kShadeOpacity), win.width, win.height));
    addChild(shade_, 0);
}

void GuideLayer::placeText(const GuideItem& step) {
    label_->setDimensions(sugar::Size());
    label_->setString(localizedText(step.textKey()));
    std::optional<sugar::Size> picture;
    const std::string pictureName = step.pictureName();
    if (sugar::FileUtils::getInstance()->isFileExist(pictureName)) {
        // A step's picture is optional: if the file is missing or does not load, picture stays
        // empty and the text gets the full wrap width.
        if (sugar::Texture2D* texture = sugar::TextureCache::getInstance()->addImage(pictureName)) {
            picture_->setTexture(texture);
            picture = picture_->getContentSize();
        }
    }
    picture_->setVisible(picture.has_value());
    // Wrap first: the box grows with the wrapped text.
    label_->setDimensions(sugar::Size(guideWrapWidth(picture), 0));
    const sugar::Size win = sugar::Director::getInstance()->getWinSize();
    // A step without a highlight passes an empty rectangle here; layoutGuideBox() returns for such
    // steps before looking at it.
    const GuideBox layout =
        layoutGuideBox(step, label_->getContentSize(), picture, win, step.highlight(placement_));
    box_->setPreferredSize(layout.size);
    box_->setPosition(layout.centre);
    // Label and picture are children of the box and use its coordinates, while the box and the
    // prompt are placed in the layer's.
    label_->setPosition(layout.labelCentre);
    picture_->setPosition(layout.pictureCentre);
    prompt_->setPosition(layout.promptCentre);
}

bool GuideLayer::onTouchBegan(sugar::Touch* touch) {
    // The decision is made before next() replaces current_, so the tap that moves the guide on is
    // still taken or passed through by the rules of the step it was aimed at.
    const GuideTouch decision =
        guideTouch(current_ ? &*current_ : nullptr, touch->getLocation(), placement_);
    if (decision.advance) next();
    return decision.taken;
}

} // namespace passmode
