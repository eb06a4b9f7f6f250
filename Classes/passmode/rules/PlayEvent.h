// One thing that happened on an adventure board while the rules ran, in the order it happened.
// The rules change the plain board at once; the board view (Classes/passmode/BoardView.h)
// replays these on its sprites (pops, particles, flying icons, line sprites, falls, sounds), so
// the screen only animates.
#pragma once

namespace passmode {

struct PlayEvent {
    enum Kind {
        // The piece at (x, y) left the board. `slot` >= 0: it counted for that objective and
        // a copy of it flies there (the piece is taken off at once); -1: it plays its removal
        // animation.
        Removed,
        // The piece at (x, y) is now `type` in `stateIndex` and stays (a layer lost, ice
        // broken, chocolate spread, a shuffled colour). `slot` >= 0: the change counted for
        // that objective (broken ice) and an ice icon flies there.
        Changed,
        // A new piece `type`, `stateIndex` stands at (x, y) (a special candy left by a group).
        Added,
        // The score pop of cell (x, y): `points` in the digits of colour `type` (the scene
        // clamps it to 1..6). The points are already in the rules' score.
        ScorePop,
        // A particle system `name` at the centre of cell (x, y).
        Particle,
        // A line sprite centred on cell (x, y), turned by `rotation` degrees (0 marks a
        // column, 90 a row, 45 and 135 the diagonals).
        Line,
        // The sound `name`.
        Sound,
        // A new piece `type`, `stateIndex` enters at (x, y) from `fromRow` (above the board);
        // the Fall that follows takes it down.
        Spawned,
        // The piece at (fromX, fromY) now belongs to (x, y) and moves there from its current
        // place in `duration` seconds: falling (eased in) or, for `slide`, straight. `replaces`:
        // it was falling already and that fall is dropped for this one.
        Fall,
        // The piece at (x, y) has landed.
        Landed,
        // Nothing moves any more: the turn ends.
        TurnEnd,
    };

    Kind kind = Removed;
    int x = 0, y = 0;
    int type = 0, stateIndex = 0;
    int slot = -1;
    int points = 0;
    int rotation = 0;
    const char* name = nullptr;
    int fromX = 0, fromY = 0;
    float fromRow = 0;
    float duration = 0;
    bool slide = false;
    bool replaces = false;
};

} // namespace passmode
