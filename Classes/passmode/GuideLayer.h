// The tutorial guide laid over the board at the start of a guided level (z-order 1000, touches
// at -129): each step darkens the screen but for one highlighted rectangle, points into it with
// a rocking hand and explains it in a text box (on the other side of a highlight it would
// cover); a step without a hand shows only its text and a blinking prompt, and any tap moves
// on. While a step with a hand is shown, touches outside the highlight are swallowed, so the
// player can only make the move the step asks for. Its steps come from the fixed table
// `passmode::guides` (GuideItem.h).
//
// How the level scene drives it: `GuideLayer::showGuideLayer(scene, level, board)` (or with the
// board's scale and lower-left corner on the screen) once the objectives banner has gone, only
// above the stored guide level "gl", which a guide raises to its level once it has run to its
// end; `hide()` when a move is spent; `GuideLayer::turnEnded(guide)` at every turn end, which
// shows the next step while `isGuiding` and otherwise removes the guide. While the scene holds
// a guide, arming a powerup costs nothing.
#pragma once

#include "Classes/passmode/GuideItem.h"

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

#include <optional>

namespace sugar {
class ClippingNode;
class NineSliceSprite;
class Sprite;
class SystemLabel;
} // namespace sugar

namespace passmode {

class GuideLayer : public sugar::Layer {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr int kZOrder = 1000; // over everything else of the level scene
    static constexpr float kItemSize = 35;

    // The guide of a level over a board of that scale whose lower-left corner is at `lb` on
    // the screen; shows the first step at once (or ends at once for a level without steps).
    static GuideLayer* create(int level, float scale, sugar::Vec2 lb, float itemSize);
    bool init(int level, float scale, sugar::Vec2 lb, float itemSize);

    // Whether a level shows its guide: above the stored guide level and within the table.
    static bool shouldShow(int level);
    // The guide of a level over `board` (its position is the board's centre), added to
    // `scene` at kZOrder; null, with nothing added, when the level shows none.
    static GuideLayer* showGuideLayer(sugar::Node* scene, int level, sugar::Node* board);
    // The same for a board whose scale and lower-left corner on the screen are known.
    static GuideLayer* showGuideLayer(sugar::Node* scene, int level, float scale, sugar::Vec2 lb);
    // A turn has ended: the next step while the guide runs, else the guide leaves the scene
    // and is forgotten.
    static void turnEnded(sugar::RefPtr<GuideLayer>& guide);

    // Shows the next step, or ends the guide when the level has no more.
    void next();
    // Makes the guide invisible until the next step; touches are still filtered by the step.
    void hide();
    // Screen point of cell (x, y): its lower-left corner.
    sugar::Vec2 xyToBoxPos(int x, int y) const { return placement_.xyToBoxPos(x, y); }

    bool onTouchBegan(sugar::Touch* touch) override;

    // True until the guide has run out of steps; the level scene reads it after each move.
    bool isGuiding = true;

    int level() const { return level_; }
    int stepCount() const { return steps_; }
    const std::optional<GuideItem>& currentStep() const { return current_; }
    const GuidePlacement& placement() const { return placement_; }
    sugar::ClippingNode* shade() const { return shade_; }
    sugar::Sprite* hand() const { return hand_; }
    sugar::NineSliceSprite* box() const { return box_; }
    sugar::SystemLabel* label() const { return label_; }
    sugar::Sprite* picture() const { return picture_; }
    sugar::Sprite* prompt() const { return prompt_; }

private:
    void end();
    void placeShade(const GuideItem& step);
    void placeText(const GuideItem& step);

    int level_ = 0;
    int steps_ = 0;
    GuidePlacement placement_;
    std::optional<GuideItem> current_;
    sugar::ClippingNode* shade_ = nullptr; // children of the layer
    sugar::Sprite* hand_ = nullptr;
    sugar::NineSliceSprite* box_ = nullptr;
    sugar::SystemLabel* label_ = nullptr;
    sugar::Sprite* picture_ = nullptr;
    sugar::Sprite* prompt_ = nullptr;
};

} // namespace passmode
