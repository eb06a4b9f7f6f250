/*
 * Builds a falling gem's record on the heap and hands it out in a counted pointer, so it lives
 * until its last holder lets go.
 */
#include "Classes/Gem.h"

sugar::RefPtr<Gem> Gem::make(int gemType, sugar::Sprite* sprite, float yPos, float ySpeed,
                             int xPos) {
    sugar::RefPtr<Gem> gem(new Gem(gemType, sprite, yPos, ySpeed, xPos));
    gem->release(); // the pointer holds the only reference
    return gem;
}

Gem::Gem(int gemType, sugar::Sprite* sprite, float yPos, float ySpeed, int xPos)
    : gemType(gemType), sprite(sprite), yPos(yPos), ySpeed(ySpeed), xPos(xPos) {}
