// One gem falling down its column of the classic board.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

class Gem : public sugar::Ref {
public:
    // A new record held only by the returned pointer.
    static sugar::RefPtr<Gem> make(int gemType, sugar::Sprite* sprite, float yPos, float ySpeed,
                                   int xPos);

    int gemType;
    sugar::RefPtr<sugar::Sprite> sprite;
    float yPos;   // height of the bottom edge, in rows
    float ySpeed; // rows per frame, downwards
    // The column it started in. A collapse moves whole falling lists, so the list a record sits
    // in, not this field, says where it is drawn.
    int xPos;

private:
    Gem(int gemType, sugar::Sprite* sprite, float yPos, float ySpeed, int xPos);
};
