// One piece of an adventure board on screen: a coloured candy, a special candy, an obstacle or a
// piece to collect. It knows its cell, its piece type and its state; what the rules ask of a
// single piece is in rules/PieceType.h, which it answers for itself; anything involving other
// cells is the rules' (rules/BoardRules.h), played on the sprites by the board view.
//
// Every image is a frame of "share/candy.plist", which must be loaded before pieces are made.
#pragma once

#include "Classes/passmode/rules/PieceType.h"

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

#include <string>

namespace passmode {

class Candy : public sugar::Sprite {
public:
    // The piece types and states of PieceType.h, under the sprite's names too.
    static constexpr int POWER_S = piece::POWER_S;
    static constexpr int POWER_BZ = piece::POWER_BZ;
    static constexpr int POWER_CS = piece::POWER_CS;
    static constexpr int COOKIE = piece::COOKIE;
    static constexpr int COOKIE_LAYERED = piece::COOKIE_LAYERED;
    static constexpr int COOKIE_BLOCK = piece::COOKIE_BLOCK;
    static constexpr int BREAD = piece::BREAD;
    static constexpr int BREAD_LAYERED = piece::BREAD_LAYERED;
    static constexpr int BREAD_HARD = piece::BREAD_HARD;
    static constexpr int QKL = piece::QKL;
    static constexpr int XR_FIRST = piece::XR_FIRST;
    static constexpr int XR_LAST = piece::XR_LAST;
    static constexpr int ICE = piece::ICE;
    static constexpr int CAKE = piece::CAKE;
    static constexpr int DONUT = piece::DONUT;
    static constexpr int STATE_ICED = piece::STATE_ICED;
    static constexpr int STATE_PLAIN = piece::STATE_PLAIN;
    static constexpr int STATE_ASLEEP = piece::STATE_ASLEEP;

    // The tag of the ice laid over an iced candy.
    static constexpr int kIceTag = 100;

    // A new piece, or null (logged) when its frame is not loaded (for an iced candy: its plain
    // frame).
    static Candy* create(int type, int stateIndex);
    bool init(int type, int stateIndex);
    ~Candy() override;

    const char* kind() const override { return "Candy"; }

    // Changes piece and state and shows the matching frame; an iced coloured candy gets the
    // ice laid over its plain frame, any other coloured state loses it.
    void setType(int type, int stateIndex);
    // The frame a piece of that type and state shows.
    static std::string getSpriteName(int type, int stateIndex);

    // What the rules ask of one piece (PieceType.h), of this one.
    bool isNormalType() const { return piece::isNormalType(type); }
    bool isMatchThreeType() const { return piece::isMatchThreeType(type); }
    bool isCanMatchType() const { return isMatchThreeType(); }
    bool isPowerType() const { return piece::isPowerType(type); }
    // Whether the piece falls into an empty cell below it.
    bool canMove() const { return canMove(type, stateIndex); }
    // Whether a special candy's effect or the hammer destroys it.
    bool canBePowerPop() const { return canBePowerPop(type); }
    // Whether taking it off the board counts for an objective of its type.
    bool isFinalState() const { return isFinalState(type, stateIndex); }
    // The same answers for a piece that has no sprite (the rules' plain board).
    static bool canMove(int type, int stateIndex) { return piece::canMove(type, stateIndex); }
    static bool canBePowerPop(int type) { return piece::canBePowerPop(type); }
    static bool isFinalState(int type, int stateIndex) {
        return piece::isFinalState(type, stateIndex);
    }

    // The cell's board code (x * 9 + y, see Cell).
    int getIdx() const { return cell().boardCode(); }
    Cell cell() const { return {getX(), getY()}; }
    int getX() const { return static_cast<int>(gridPos.x); }
    int getY() const { return static_cast<int>(gridPos.y); }
    bool operator==(const Candy& other) const { return getIdx() == other.getIdx(); }

    void setNumber(int n) { number = n < 0 ? 0 : n; }
    int getNumber() const { return number; }
    void addNumber(int delta) { setNumber(number + delta); }

    // The removal animation (0.3 s: fading in while shrinking to nothing), then the piece takes
    // itself off its parent. The caller clears the board cell.
    void remove();

    int isMoving = 0;    // 1 while it falls or slides
    sugar::Vec2 gridPos; // board cell: x column from the left, y row from the bottom
    int type = 0;
    int stateIndex = 0;
    int number = 0; // extra count for an objective when it leaves the board
};

} // namespace passmode
