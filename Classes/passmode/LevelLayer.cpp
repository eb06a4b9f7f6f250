/*
 * Runs the level map: pages of level buttons side by side in a scroll view, with labels for lives,
 * coins and stars and a set of screen buttons. onLoaded() fills the catalogue, builds the pages
 * and shows the one with the current level. The scroll view and the collected buttons have their
 * own touch handling switched off; the map takes each touch and shares it among items_, the scroll
 * offset and one held button until letGo() ends it. Swipes and keys turn pages through
 * adjustScrollView() followed by setCurPageBall(), both working on m_nCurPage. Level taps and the
 * Enter key meet in openLevel(), which decides what opens.
 */
#include "Classes/passmode/LevelLayer.h"

#include "Classes/CheckinLayer.h"
#include "Classes/LayoutLoading.h"
#include "Classes/MainScene.h"
#include "Classes/PauseLayer.h"
#include "Classes/ScreenUtils.h"
#include "Classes/Toast.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/HostBridge.h"
#include "Classes/bridge/KTPlayC.h"
#include "Classes/passmode/AddHeartLayer.h"
#include "Classes/passmode/LevelCatalogue.h"
#include "Classes/passmode/LevelDetailLayer.h"
#include "Classes/passmode/PassGameData.h"
#include "Classes/passmode/ShopLayer.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/Device.h"
#include "engine/platform/Director.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace passmode {

namespace {

constexpr const char* kMapMusic = "sounds/bg1.mp3";
constexpr const char* kSheet = "level.plist";
constexpr const char* kTickKey = "LevelLayer.tick";
constexpr const char* kNumberAtlas = "share/text_guanka.png";
constexpr float kNumberGlyphWidth = 15;
constexpr float kNumberGlyphHeight = 27;
// The page balls: one every 15 points, under the grid.
constexpr float kBallSpacing = 15;

sugar::Size screenSize() {
    return sugar::Director::getInstance()->getVisibleSize();
}

std::string numberText(int value) {
    return std::to_string(value);
}

} // namespace

bool LevelLayer::init() {
    if (!sugar::Layer::init()) return false;
    // Lets updateKTTip() reach the map from outside; the destructor withdraws it.
    g_pLevelLayer() = this;
    // The listener captures this, which holds because items_ is a member and goes with the map.
    // The index it is given is dropped, as touchEventAction() asks items_ for it.
    items_.setListener([this](sugar::Node* item, int, sugar::TouchItemEvent type) {
        touchEventAction(item, type);
    });
    return true;
}

LevelLayer::~LevelLayer() {
    // A newer map may already have taken the pointer.
    if (g_pLevelLayer() == this) g_pLevelLayer() = nullptr;
}

void LevelLayer::describe(sugar::ValueMap& out) const {
    sugar::Layer::describe(out);
    out["page"] = sugar::Value(m_nCurPage);
    out["pages"] = sugar::Value(m_nPageCount);
    out["stars"] = sugar::Value(m_nTotalStars);
}

sugar::Scene* LevelLayer::scene() {
    return sceneWithLayer(getLayer());
}

void LevelLayer::initLevels() {
    LevelCatalogue::load();
}

void LevelLayer::onLoaded() {
    playMusic(kMapMusic);
    // Has to precede countStars(), which takes the number of levels from the catalogue.
    initLevels();
    HostBridge::send("startAd", {{"false", "show"}});
    setKeypadEnabled(true);
    sugar::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);

    collectTouchButtons();
    // The first of two conditions: the language test at the end of this method can still hide the
    // button.
    if (layerButtons_)
        if (sugar::Node* community = layerButtons_->getChildByTag(kTagCommunity))
            community->setVisible(KTPlayC::isEnabled());

    updateCoins();
    if (lbLeftTime_) lbLeftTime_->setString("");
    countStars();

    // Called once by hand so that the life labels are right at once and do not wait a second for
    // the scheduled tick. The argument is not used.
    onTimeTick(1);
    schedule([this](float dt) { onTimeTick(dt); }, kTickKey, 1.0f);

    sugar::Size size = getContentSize();
    // A layout without a size of its own would give the scroll view an empty window.
    if (size.width <= 0 || size.height <= 0) size = screenSize();
    sugar::ScrollView* view = sugar::ScrollView::create(size, getContainLayer());
    // The map moves the view itself in onTouchMoved(); a view that also scrolled by touch would
    // work against it.
    view->setTouchEnabled(false);
    view->setDirection(sugar::ScrollDirection::Horizontal);
    setScrollView(view);
    if (levels_)
        levels_->addChild(view, -5);
    else
        addChild(view, -5);

    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(0);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    PassGameData* data = PassGameData::getInstance();
    // Levels count from 1 and pages from 0, so the first kLevelsPerPage levels give page 0 and the
    // next level page 1. The clamp keeps a current level outside the map's range on an existing
    // page.
    m_nCurPage = std::clamp((data->getCurrentLevel() - 1) / kLevelsPerPage, 0, kPageCount - 1);
    setCurPageBall();
    // A delta of 0 keeps the page just chosen, and without animation the map opens there directly.
    adjustScrollView(0, false);

    // Stays hidden until updateKTTip(true) shows it.
    if (iconNew_) iconNew_->setVisible(false);
    // The community is only offered in Chinese.
    if (!sugar::Device::isChinese()) {
        if (layerButtons_)
            if (sugar::Node* community = layerButtons_->getChildByTag(kTagCommunity))
                community->setVisible(false);
    }
}

// Gathers the buttons that onTouchBegan() offers a touch to, in the order of the array below. The
// lives button hangs under the bar node, the others directly under layerButtons_; any of them may
// be missing from the layout.
void LevelLayer::collectTouchButtons() {
    m_touchButtons.clear();
    if (!layerButtons_) return;
    sugar::Node* bar = layerButtons_->getChildByTag(kTagBar);
    sugar::Node* found[] = {
        layerButtons_->getChildByTag(kTagSettings),
        layerButtons_->getChildByTag(kTagShop),
        bar ? bar->getChildByTag(kTagLives) : nullptr,
        layerButtons_->getChildByTag(kTagCommunity),
    };
    for (sugar::Node* node : found) {
        // The cast gives null both for a missing node and for one of another type; only the second
        // is logged.
        auto* button = dynamic_cast<sugar::ControlButton*>(node);
        if (!button) {
            if (node) SUGAR_LOGE("LevelLayer: the node tagged %d is not a button", node->getTag());
            continue;
        }
        // The map hands these buttons their touches; on their own they would take the touches
        // the map scrolls with.
        button->setTouchEnabled(false);
        m_touchButtons.emplace_back(button);
    }
}

void LevelLayer::countStars() {
    PassGameData* data = PassGameData::getInstance();
    // Row 0 is not a level, so 51 rows mean levels 1 to 50, cut at kPlayableLevels. The size is
    // made an int because an empty catalogue then gives -1 and the loop does not run, where an
    // unsigned value would wrap.
    const int rows = static_cast<int>(data->levels().size());
    const int last = std::min(rows - 1, kPlayableLevels);
    m_nTotalStars = 0;
    for (int level = 1; level <= last; ++level) m_nTotalStars += data->getLevelStars(level);
    if (lbStars_) lbStars_->setString(numberText(m_nTotalStars));
}

void LevelLayer::updateCoins() {
    if (lbCoins_) lbCoins_->setString(numberText(PassGameData::getInstance()->getCoinsCount()));
}

void LevelLayer::onTimeTick(float) {
    PassGameData* data = PassGameData::getInstance();
    // The countdown runs only while lives are below the maximum; with all lives there it reads
    // "00:00".
    if (data->getLifeCount() < kMaxLives) {
        const int elapsed = data->getLifeElapsedSeconds();
        if (lbLeftTime_) lbLeftTime_->setString(lifeCountdownText(data->getLifeCount(), elapsed));
        if (elapsed >= kLifeRefillSeconds) {
            // The count is read again after the update, since it may have reached the maximum just
            // now; the label then shows "00:00" in this tick and not one second later.
            data->updateLifeCount();
            if (data->getLifeCount() >= kMaxLives && lbLeftTime_) lbLeftTime_->setString("00:00");
        }
    } else if (lbLeftTime_) {
        lbLeftTime_->setString("00:00");
    }
    // Comes last so that a life gained in this tick is already counted.
    if (lbLeftLife_) lbLeftLife_->setString(numberText(data->getLifeCount()));
}

// Builds all pages at once in one wide layer. It also sets m_nPageCount, the bound
// adjustScrollView() clamps to, so it has to run before the first page is shown. The touch list is
// emptied first because getSpriteByLevel() registers each button anew.
sugar::Node* LevelLayer::getContainLayer() {
    m_nPageCount = kPageCount;
    items_.clear();
    const sugar::Size size = screenSize();
    const float w = size.width, h = size.height;
    // Puts the top row about 135 points above the middle of the screen: a height of 960 gives 310
    // here and a first row at 960 - (35 + 310) = 615.
    const int top = static_cast<int>(h / 2 - 140 - 30);
    sugar::Layer* container = sugar::Layer::create();
    for (int i = 0; i < kLevelButtonCount; ++i) {
        // Levels fill a page row by row before the next page begins. If a page held 16 buttons in
        // 4 columns, index 21 would land on page 1, column 1, row 1.
        const int page = i / kLevelsPerPage;
        const int column = i % kColumns;
        const int row = (i % kLevelsPerPage) / kColumns;
        sugar::Node* button = getSpriteByLevel(i);
        // A button that could not be made leaves a gap; the others keep their places, as positions
        // come from the index.
        if (!button) continue;
        button->setPosition(w * page + column * kCellWidth + 70,
                            h - (row * kCellHeight + 35 + top));
        // Order 2 keeps the button above the highlight, which is added at 1. Since the tag is the
        // index, kTagHighlight has to lie outside the button indices, or removing the highlight
        // would remove a button.
        container->addChild(button, 2, i);
    }
    container->setContentSize(sugar::Size(w * kPageCount, h));
    container->setPosition(0, 0);
    container_ = container;
    return container;
}

// Makes the button for a zero-based index, which shows level index + 1, and registers it for
// touches. An unlocked one gets its number, the star bar, the earned stars and, if it is the
// newest, a turning light.
sugar::Node* LevelLayer::getSpriteByLevel(int index) {
    PassGameData* data = PassGameData::getInstance();
    const int level = index + 1;
    // Capped so that, once the store's maximum passes the playable levels, the light rests on the
    // last playable one.
    const int newest = std::min(data->getMaxLevel(), kPlayableLevels);
    const bool unlocked = index < newest;
    sugar::Sprite* button =
        sugar::Sprite::create(unlocked ? "level/level_1.png" : "level/level_disable.png");
    if (!button) return nullptr;
    const sugar::Size size = button->getContentSize();
    if (unlocked) {
        if (auto* number = sugar::DigitLabel::create(numberText(level), kNumberAtlas,
                                                     kNumberGlyphWidth, kNumberGlyphHeight, U'0')) {
            number->setAnchorPoint(sugar::Vec2(0.5f, 0.5f));
            number->setPosition(size.width / 2, size.height / 2 + 5);
            button->addChild(number);
        }
        if (sugar::Sprite* bar = sugar::Sprite::create("level/level_stars.png")) {
            bar->setPosition(size.width / 2, 10);
            button->addChild(bar);
        }
        const int stars = data->getLevelStars(level);
        for (int s = 0; s < stars; ++s) {
            if (sugar::Sprite* star = sugar::Sprite::create("level/icon_star.png")) {
                // Stars stand 18 points apart from the left: x = 15, 33 and 51 for three.
                star->setPosition(s * 18 + 15, 10);
                button->addChild(star);
            }
        }
        if (level == newest) {
            if (sugar::Sprite* light = sugar::Sprite::create("level_current_light.png")) {
                light->setPosition(size.width / 2, size.height / 2);
                // Each turn lasts one second, so the constant is directly the speed in degrees per
                // second.
                light->runAction(sugar::RepeatForever::create(
                    sugar::RotateBy::create(1.0f, kLightDegreesPerSecond)));
                button->addChild(light, -1);
            }
        }
    }
    // Locked buttons are registered too: a tap on one reaches openLevel(), which decides what
    // happens.
    items_.addItem(button, index);
    return button;
}

void LevelLayer::setScrollView(sugar::ScrollView* view) {
    scrollView_ = view;
}

// Only the sign of delta counts: below 0 (the finger went left) turns to the next page, above 0 to
// the previous one, and 0 slides back to the current page. A turn past either end is clamped and
// ends on the same page. The page balls are not updated here; callers follow with setCurPageBall()
// after a turn.
void LevelLayer::adjustScrollView(float delta, bool animated) {
    if (delta < 0)
        ++m_nCurPage;
    else if (delta > 0)
        --m_nCurPage;
    m_nCurPage = std::clamp(m_nCurPage, 0, std::max(0, m_nPageCount - 1));
    if (!scrollView_) return;
    // The container moves left by whole screens: page 2 at a width of 640 is at offset -1280.
    const sugar::Vec2 offset(-screenSize().width * m_nCurPage, 0);
    if (animated)
        scrollView_->setContentOffsetInDuration(offset, kPageSlideSeconds);
    else
        scrollView_->setContentOffset(offset, false);
}

void LevelLayer::setCurPageBall() {
    // The balls are made at the first call and found by their tag later, when just their frames
    // change.
    sugar::Node* balls = getChildByTag(kTagPageBalls);
    if (!balls) {
        const sugar::Size size = screenSize();
        balls = sugar::Layer::create();
        balls->setPosition(size.width / 2 - kBallSpacing * kPageCount / 2,
                           static_cast<int>(size.height / 2 - 130));
        for (int j = 0; j < kPageCount; ++j) {
            if (sugar::Sprite* ball = sugar::Sprite::create("level/ball_unsel.png")) {
                ball->setPosition(7 + kBallSpacing * j, 7);
                // The page number is the ball's tag, which the loop at the end compares with
                // m_nCurPage.
                balls->addChild(ball, 0, j);
            }
        }
        addChild(balls, 0, kTagPageBalls);
    }
    for (sugar::Node* child : balls->getChildren())
        if (auto* ball = dynamic_cast<sugar::Sprite*>(child))
            ball->setSpriteFrame(child->getTag() == m_nCurPage ? "level/ball_sel.png"
                                                               : "level/ball_unsel.png");
}

void LevelLayer::showToast(const std::string& text, float seconds) {
    Toast::showOverParent(this, text, seconds);
}

void LevelLayer::touchEventAction(sugar::Node* item, sugar::TouchItemEvent type) {
    // Removed on each event, so a new touch leaves one highlight at most and any other event
    // leaves none.
    if (container_) container_->removeChildByTag(kTagHighlight);
    if (!item) return;
    if (type == sugar::TouchItemEvent::Began) {
        if (container_)
            if (sugar::Sprite* highlight = sugar::Sprite::create("level/sel.png")) {
                highlight->setScaleX(2.5f);
                highlight->setScaleY(4.0f);
                // The highlight shares the button's parent, so the button's position fits as it is
                // and the two scroll together.
                highlight->setPosition(item->getPosition());
                container_->addChild(highlight, 1, kTagHighlight);
            }
        return;
    }
    if (type != sugar::TouchItemEvent::Tapped) return;
    // The id is the zero-based index given to addItem(); levels count from 1.
    openLevel(items_.eventIdOf(item) + 1);
}

// Chooses between the life dialog, a toast, the level dialog and nothing but the click sound. With
// level 5 the newest, a tap on 3 opens its dialog even without lives, 5 needs at least one life,
// and a playable 7 is still locked and matches no branch.
void LevelLayer::openLevel(int level) {
    playSound(kButtonClickSound);
    PassGameData* data = PassGameData::getInstance();
    const int newest = data->getMaxLevel();
    const int limit = std::min(newest, kPlayableLevels);
    // Compared with the uncapped maximum and tested first, so a newest level beyond the playable
    // ones asks for lives before it says that it is not open. Only the newest level needs a life,
    // in line with startFirstMove().
    if (level == newest && data->getLifeCount() < 1) {
        openOver(this, AddHeartLayer::getLayer(), kDialogZOrder);
    } else if (level > kPlayableLevels) {
        showToast(localizedText("level_not_open"), 1.0f);
    } else if (level <= limit) {
        analyticsLogEvent("level_click_item", {{"__ct__", numberText(level)}});
        // Has to be set before the dialog is made, because the dialog reads its stars for the
        // current level.
        data->setCurrentLevel(level);
        openOver(this, LevelDetailLayer::getLayer(level), kDialogZOrder);
    }
}

// The coin and life counts go into the events before a dialog opens, so they are the values at the
// click.
void LevelLayer::onButtonClicked(sugar::Ref* sender, unsigned) {
    PassGameData* data = PassGameData::getInstance();
    switch (clickedTag(sender)) {
    case kTagSettings:
        openOver(this, PauseLayer::getLayer(), kDialogZOrder);
        break;
    case kTagShop:
        analyticsLogEvent("level_click_add_coins", {{"__ct__", numberText(data->getCoinsCount())}});
        openOver(this, ShopLayer::getLayer(), ShopLayer::kZOrderOverMap);
        break;
    case kTagExchangeAd:
        HostBridge::send("startExchangeAd");
        break;
    case kTagCoins:
        analyticsLogEvent("level_click_get_jars");
        openOver(this, CheckinLayer::getLayer(), CheckinLayer::kZOrder);
        break;
    case kTagLives:
        analyticsLogEvent("level_click_add_life", {{"__ct__", numberText(data->getLifeCount())}});
        openOver(this, AddHeartLayer::getLayer(), kDialogZOrder);
        break;
    case kTagCommunity:
        analyticsLogEvent("level_click_ktplay");
        if (KTPlayC::isEnabled()) KTPlayC::show();
        break;
    default:
        break;
    }
}

// Gives the button that took this touch, or null when no button did or the touch belongs to
// another finger. The buttons are kept as nodes, so the cast is what reaches their touch
// interface.
sugar::TouchDelegate* LevelLayer::heldButton(sugar::Touch* touch) const {
    if (!touchedButton_ || touch->getId() != touchId_) return nullptr;
    return dynamic_cast<sugar::TouchDelegate*>(touchedButton_.get());
}

bool LevelLayer::onTouchBegan(sugar::Touch* touch) {
    // One finger drives the map; a second one is taken and ignored.
    if (touchId_ >= 0) return true;
    touchId_ = touch->getId();
    m_beginPoint = touch->getLocation();
    // Moves are measured from this starting offset and not added up step by step, so the page
    // stays under the finger.
    m_beginOffset = scrollView_ ? scrollView_->getContentOffset() : sugar::Vec2();
    items_.touchBegan(m_beginPoint);
    // Works on a copy, whose references keep the buttons alive and the loop valid even if a
    // button's handler changes m_touchButtons.
    std::vector<sugar::RefPtr<sugar::Node>> offered = m_touchButtons;
    for (auto& button : offered) {
        auto* delegate = dynamic_cast<sugar::TouchDelegate*>(button.get());
        // The first button that accepts the touch holds it to the end; the remaining ones are not
        // asked.
        if (delegate && delegate->onTouchBegan(touch)) {
            touchedButton_ = button;
            break;
        }
    }
    return true;
}

void LevelLayer::onTouchMoved(sugar::Touch* touch) {
    if (touch->getId() != touchId_) return;
    // With a start offset of -640, a finger going from x = 300 to 250 gives -690. The vertical
    // offset stays 0.
    if (scrollView_)
        scrollView_->setContentOffset(
            sugar::Vec2(m_beginOffset.x + (touch->getLocation().x - m_beginPoint.x), 0), false);
    if (sugar::TouchDelegate* button = heldButton(touch)) button->onTouchMoved(touch);
}

void LevelLayer::onTouchEnded(sugar::Touch* touch) {
    if (touch->getId() != touchId_) return;
    const float dx = touch->getLocation().x - m_beginPoint.x;
    const float dy = touch->getLocation().y - m_beginPoint.y;
    // A tap has to stay within kTapSlop on both axes. Beyond that only the horizontal distance
    // matters: more than kPageSwipe turns the page, and a shorter or mainly vertical drag slides
    // back.
    if (std::fabs(dx) < kTapSlop && std::fabs(dy) < kTapSlop) {
        items_.tap();
        // A tap may have dragged the page by a few points: it slides back into place.
        adjustScrollView(0);
    } else if (std::fabs(dx) > kPageSwipe) {
        // The distance serves as the delta, as its sign already has the meaning adjustScrollView()
        // expects.
        adjustScrollView(dx);
        setCurPageBall();
    } else {
        adjustScrollView(0);
    }
    letGo(touch, true);
}

// A cancelled touch neither taps nor turns the page; the view returns to where it was.
void LevelLayer::onTouchCancelled(sugar::Touch* touch) {
    if (touch->getId() != touchId_) return;
    adjustScrollView(0);
    letGo(touch, false);
}

// Ends the touch for the items and the held button and frees the map for the next finger.
void LevelLayer::letGo(sugar::Touch* touch, bool ended) {
    items_.touchEnded();
    // Has to be asked before the two fields are reset, since heldButton() checks both.
    sugar::TouchDelegate* button = heldButton(touch);
    sugar::RefPtr<sugar::Node> held = touchedButton_; // through the button's handler
    touchedButton_ = nullptr;
    // Reset before the handler runs, so the map is ready for a new touch whatever the handler
    // opens. No member is used after the handler.
    touchId_ = -1;
    if (!button) return;
    if (ended)
        button->onTouchEnded(touch);
    else
        button->onTouchCancelled(touch);
}

void LevelLayer::keyBackClicked() {
    sugar::Director::getInstance()->replaceScene(MainScene::scene());
}

// Gives the map keyboard control: arrows and page keys act as swipes, and keys it does not know
// return false.
bool LevelLayer::keyPressed(sugar::Key key, bool) {
    float delta = 0; // as a swipe's: below 0 turns to the next page
    if (key == sugar::Key::Right || key == sugar::Key::PageDown)
        delta = -1;
    else if (key == sugar::Key::Left || key == sugar::Key::PageUp)
        delta = 1;
    else if (key == sugar::Key::Enter || key == sugar::Key::Space) {
        // The newest level, as a tap on it would.
        openLevel(PassGameData::getInstance()->getMaxLevel());
        return true;
    } else
        return false;
    adjustScrollView(delta);
    setCurPageBall();
    return true;
}

// Does nothing while no map exists or when its layout has no such icon, so it may be called from
// any screen.
void updateKTTip(bool show) {
    LevelLayer* map = g_pLevelLayer();
    if (map && map->getIconNew()) map->getIconNew()->setVisible(show);
}

} // namespace passmode
