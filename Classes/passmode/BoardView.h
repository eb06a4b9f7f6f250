// The board of an adventure level on the screen: the level's map with its tile changes, border
// pieces and exit arrows in `bottomLayer`, one `Candy` per board piece in `gameLayer` (a 9 × 9
// array that mirrors the rules' cells), the effects (particles, the lines of special candies,
// the bonus balls) and the score pops over them, the hint's blinking and the bonus sparkles
// around the board. It plays the level flow's board events (docs/adventure-rules.md: a removed
// cell loses its sprite, a fall moves the sprite from its old cell to its new one, a spawned
// cell gets a new sprite at its start row, a collected piece flies to its objective cell), the
// hint and bonus time's balls and changes; the screen (`passmode::GameScene`) plays the rest of
// what the flow reports (labels, banners, dialogs) and owns the flow.
//
// Board and effect layers are centred on the screen and scaled by `LevelBoard::mapScale`; the
// used columns sit in the middle. Moving pieces are drawn each frame where the refill says
// (`follow`).
#pragma once

#include "Classes/passmode/rules/LevelBoard.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/tilemap/TileMap.h"

#include <vector>

namespace passmode {

class Candy;
class Refill;
struct FlowEvent;
struct PlayEvent;

class BoardView {
public:
    static constexpr int kEffectZOrder = 50;
    static constexpr int kScoreZOrder = 60;

    // Draws the level on the layout's `bottomLayer` (the map) and `gameLayer` (the candies) and
    // adds the effect and score layers to `screen`: the map with its start layer hidden and
    // `start`'s tile changes, exit arrows and border pieces, a candy per piece of `start`, a
    // hidden score label on every board cell.
    void build(sugar::Node* screen, sugar::Layer* bottomLayer, sugar::Layer* gameLayer,
               sugar::TileMap* map, const LevelBoard& start);

    // Plays one of the level flow's events that are the board's: `Board`, `Hint`,
    // `HintCancelled`, `AwardBall` and `AwardChanged`. Others are the screen's and left alone.
    void play(const FlowEvent& e);
    // Draws the moving pieces where the refill has them now.
    void follow(const Refill& refill);
    // The sparkles along the board's outline, until the level ends.
    void showBonusSparkles(const LevelBoard& board);
    // The map and the candies slide in from the right, for `seconds`.
    void slideIn(float seconds);
    // Nothing on the board moves: the board does not slide and no candy runs an action but the
    // hint's fade (which leaves it in its place), a popped one's included until it is gone.
    bool standsStill() const;

    // The sprite of cell (x, y); null when it shows none or is off the board.
    Candy* candyAt(int x, int y) const;
    // The cell under a screen point; false off the board.
    bool cellAt(const sugar::Vec2& screenPoint, int& x, int& y) const;
    // The screen point of a cell's centre.
    sugar::Vec2 cellScreenPos(int x, int y) const;
    sugar::Layer* bottomLayer() const { return bottomLayer_.get(); }
    sugar::Layer* gameLayer() const { return gameLayer_.get(); }

private:
    void place(sugar::Node* screen, sugar::TileMap* map);
    void draw(sugar::TileMap* map, const LevelBoard& start);
    void addCandySprite(int x, int y, int type, int stateIndex);
    void initScoreLabels(const LevelBoard& start);
    // Registers the line sprites' animation.
    void initAnimations();
    void playBoardEvent(const PlayEvent& e);
    void showScore(int x, int y, int type, int points);
    void showLine(int x, int y, int rotation);
    // The ball that flies from the objectives to a candy about to explode.
    void flyAwardBall(int x, int y);
    void showHint(const std::vector<int>& cells);
    void cancelHint();
    // Where objective cell i sits, in the candies' space.
    sugar::Vec2 slotPosition(int i) const;

    sugar::RefPtr<sugar::Layer> bottomLayer_, gameLayer_, effectLayer_, scoreLayer_;
    // The sprite of each board piece; the candies are children of gameLayer.
    sugar::RefPtr<Candy> candies_[LevelBoard::kSize][LevelBoard::kSize];
    // The candies of the hint, fading out and in.
    std::vector<sugar::RefPtr<Candy>> promptCandies_;
};

} // namespace passmode
