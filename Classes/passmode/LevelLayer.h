// The adventure mode's home screen and a `LivesDisplay` ("passmode/LevelLayer.ccbi"): a map of
// numbered level buttons paged sideways, twelve a page (161 buttons on 14 pages in a
// `ScrollView`), with each level's stars, the newest unlocked level under a turning light, the
// lives and the countdown to the next one (a one-second schedule runs the lives clock), the coin
// balance and the star total, and the buttons for the options, the shop, coins, lives, the
// exchange offer and the community.
//
// The map takes every touch itself (priority 0, swallowing; the scroll view's own handling is
// off): a drag moves the pages, a swipe of more than 50 points turns one page, and a touch that
// stayed within 13 points goes to its `TouchItemDispatcher` as a tap on the level under it
// (`touchEventAction`: the lives dialog, the "level_not_open" toast or the detail dialog). The
// options, shop, lives and community buttons get their touches from the map (their own
// registration is off), the coins and exchange buttons are menu items.
// `passmode::g_pLevelLayer` is the newest map; a map that goes only clears it if it is still its
// own, since a new map is built before the old one leaves.
#pragma once

#include "Classes/Screen.h"
#include "Classes/passmode/LivesDisplay.h"
#include "engine/base/Current.h"
#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TouchItemDispatcher.h"

#include <string>
#include <vector>

namespace sugar {
class Scene;
} // namespace sugar

namespace passmode {

class LevelLayer : public Screen<LevelLayer, sugar::Layer>, public LivesDisplay {
public:
    // Buttons on the map: one more than the playable levels, the last one only says it is
    // not open yet.
    static constexpr int kLevelButtonCount = 161;
    static constexpr int kPlayableLevels = 160;
    static constexpr int kColumns = 3;
    static constexpr int kRows = 4;
    static constexpr int kLevelsPerPage = kColumns * kRows;
    static constexpr int kPageCount = (kLevelButtonCount - 1) / kLevelsPerPage + 1;
    static constexpr float kCellWidth = 90;
    static constexpr float kCellHeight = 70;
    // A touch that moves less than this each way is a tap; a swipe of more than kPageSwipe
    // turns a page, anything between snaps back.
    static constexpr float kTapSlop = 13;
    static constexpr float kPageSwipe = 50;
    static constexpr float kPageSlideSeconds = 0.2f;
    // Degrees a second the newest level's light turns.
    static constexpr float kLightDegreesPerSecond = 18;

    // Button tags of the layout (under `layerButtons`).
    enum Tag {
        kTagBar = 0, // the node holding the lives button
        kTagSettings = 2,
        kTagShop = 3,
        kTagExchangeAd = 4,
        kTagCoins = 5,
        kTagLives = 10,
        kTagCommunity = 11,
    };
    // Tags of the nodes the map adds itself.
    static constexpr int kTagPageBalls = 1002;
    static constexpr int kTagHighlight = 10001;
    // Dialogs opened over the map.
    static constexpr int kDialogZOrder = 50;

    bool init();
    ~LevelLayer() override;
    // Adds "page", "pages" and "stars".
    void describe(sugar::ValueMap& out) const override;

    // A new scene holding a new map.
    static sugar::Scene* scene();
    // Reads the level catalogue unless it has been read in this process.
    static void initLevels();

    void onButtonClicked(sugar::Ref* sender, unsigned event);
    // A level button's touch: began on it, tapped, ended.
    void touchEventAction(sugar::Node* item, sugar::TouchItemEvent type);
    // A level chosen (tapped, or Enter for the newest): its detail dialog, or why not.
    void openLevel(int level);
    // The lives and the countdown to the next life; runs every second.
    void onTimeTick(float dt);
    void updateCoins() override;
    // The lives at once, not at the next tick.
    void updateLives() override { onTimeTick(0); }

    // Turns one page towards the swipe (delta < 0 the next page, delta > 0 the previous one,
    // 0 stays) and slides there, or jumps when not animated.
    void adjustScrollView(float delta, bool animated);
    void adjustScrollView(float delta) { adjustScrollView(delta, true); }
    // Marks the current page's ball.
    void setCurPageBall();
    // The pages with every level button, the scroll view's container.
    sugar::Node* getContainLayer();
    // The button of level index + 1, registered as a touchable item under the index.
    sugar::Node* getSpriteByLevel(int index);
    // A toast over the map's scene; nothing when the map has no parent.
    void showToast(const std::string& text, float seconds);

    sugar::ScrollView* getScrollView() const { return scrollView_; }
    void setScrollView(sugar::ScrollView* view);
    int getCurPage() const { return m_nCurPage; }
    int getPageCount() const { return m_nPageCount; }
    int getTotalStars() const { return m_nTotalStars; }
    // The community button's "new" badge.
    sugar::Node* getIconNew() const { return iconNew_; }

    bool onTouchBegan(sugar::Touch* touch) override;
    void onTouchMoved(sugar::Touch* touch) override;
    void onTouchEnded(sugar::Touch* touch) override;
    void onTouchCancelled(sugar::Touch* touch) override;
    void keyBackClicked() override;
    // Left/Right, Page Up/Down and the mouse wheel turn the pages, as a swipe does; Enter and
    // Space open the newest level.
    bool keyPressed(sugar::Key key, bool shift) override;

private:
    sugar::TouchDelegate* heldButton(sugar::Touch* touch) const;
    // The touch is over: the map lets go of it and hands its end (or cancel) to the button
    // that took it, if any.
    void letGo(sugar::Touch* touch, bool ended);
    void collectTouchButtons();
    void countStars();

    sugar::RefPtr<sugar::Node> levels_, layerButtons_, iconNew_;
    sugar::RefPtr<sugar::Label> lbCoins_, lbLeftTime_, lbLeftLife_, lbStars_;
    sugar::RefPtr<sugar::ScrollView> scrollView_;
    sugar::RefPtr<sugar::Node> container_;

    int m_nCurPage = 0;
    int m_nPageCount = 0;
    int m_nTotalStars = 0;
    sugar::Vec2 m_beginPoint, m_beginOffset;
    std::vector<sugar::RefPtr<sugar::Node>> m_touchButtons;
    sugar::RefPtr<sugar::Node> touchedButton_;
    int touchId_ = -1;
    sugar::TouchItemDispatcher items_;

    friend Screen;
    void onLoaded();

    static constexpr ScreenLayout kLayout{"passmode::LevelLayer", "LevelLayer",
                                          "passmode/LevelLayer.ccbi"};
    static constexpr Member kMembers[] = {
        member<&LevelLayer::levels_>("levels"),
        member<&LevelLayer::layerButtons_>("layerButtons"),
        member<&LevelLayer::lbCoins_>("lbCoins"),
        member<&LevelLayer::lbLeftTime_>("lbLeftTime"),
        member<&LevelLayer::lbLeftLife_>("lbLeftLife"),
        member<&LevelLayer::lbStars_>("lbStars"),
        member<&LevelLayer::iconNew_>("iconNew"),
    };
    static constexpr Control kControls[] = {
        {"onButtonClicked", &LevelLayer::onButtonClicked},
    };
    static constexpr MenuSelector kMenuItems[] = {
        {"onButtonClicked", &LevelLayer::onButtonClicked},
    };
};

using LevelLayerLoader = sugar::NodeLoaderFor<LevelLayer>;

// The live map of the current game context (Classes/GameContext.h), or null while none exists.
struct LiveLevelMap {
    LevelLayer* layer = nullptr;
};
inline LevelLayer*& g_pLevelLayer() {
    return sugar::Current<LiveLevelMap>::get()->layer;
}

// Shows or hides the community button's "new" badge of the live map, if there is one.
void updateKTTip(bool show);

} // namespace passmode
