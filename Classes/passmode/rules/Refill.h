// The refill of an adventure board after a move, on plain data and its own clock: pieces fall
// down their column segments, producers add new candies of the level's colours, pieces slide
// diagonally into holes nothing above can reach, pieces brought down to an exit are collected,
// and every landing runs another pass until nothing moves; then the turn ends.
//
// Every fall and slide is a Fall event with its duration; the clock decides when it lands. The
// level flow calls advance() as its clock runs and the board view shows each moving piece at
// positionOf(); a caller that runs actions of its own with the events' durations calls
// onClearEnd() when one ends instead.
#pragma once

#include "Classes/passmode/rules/BoardRules.h"

#include "engine/base/Geometry.h"

#include <array>
#include <vector>

namespace passmode {

class Refill {
public:
    // One moving piece: where it is headed and how it gets there.
    struct Motion {
        int x = 0, y = 0; // the cell it belongs to now
        bool slide = false;
        sugar::Vec2 from, to; // board points
        float start = 0, duration = 0;
        int wave = 0;
        float end() const { return start + duration; }
        sugar::Vec2 positionAt(float time) const;
    };

    // `colours`: the level's colour list; `stageType` 2 makes about one new candy in five
    // arrive asleep.
    Refill(BoardRules& rules, std::vector<int> colours, int stageType);

    // One refill segment of a column: the rows bottom..top a pass fills together.
    struct Segment {
        int top = 0, bottom = 0;
    };
    struct Segments {
        std::array<Segment, LevelBoard::kSize> at{};
        int count = 0;
        const Segment* begin() const { return at.data(); }
        const Segment* end() const { return at.data() + count; }
    };
    // The refill segments of column x, read upwards: each producer or begin cell with the end or
    // exit it meets, in the order they close. A column with none is one segment from its lowest
    // board cell to its highest; a column off the board has none.
    static Segments columnSegments(const LevelBoard& board, int x);
    // Whether cells of this kind close a segment at its bottom (an end or an exit).
    static bool isSegmentEnd(int kind) {
        return kind == LevelBoard::kEnd || kind == LevelBoard::kExit;
    }

    // Seconds for a fall of `points` and for a diagonal slide over `points` of height.
    static float fallDuration(float points);
    static float slideDuration(float points);

    // One pass over the whole board: collect at exits, refill every column segment, try a
    // slide. True when nothing started moving (and the turn ends if nothing is moving).
    // `wave` 1 for taps, effects and bonus pops, 0 for the hammer; it only decides whether a
    // landing sound plays.
    bool clearResult(int wave);
    // The motion of the piece at (x, y) ended.
    void onClearEnd(int x, int y);

    // Runs the clock on by `seconds`, landing every piece whose motion ends meanwhile, earliest
    // first.
    void advance(float seconds);
    // Where the piece at (x, y) is drawn now, in board points.
    sugar::Vec2 positionOf(int x, int y) const;

    // A refill pass for the cells x, bottom..top of one column segment; true when something
    // started moving.
    bool clearResult(int x, int top, int bottom, int wave);
    // Starts at most one diagonal slide into a hole that no producer can reach.
    bool checkMove();
    // Whether a producer above (x, y) can still fill it.
    bool isUpperCanProduce(int x, int y) const;
    void moveCandy(int fx, int fy, int tx, int ty, int wave);
    // The turn ends once nothing moves.
    void onClearEndFinish(int wave);

    const std::vector<Motion>& moving() const { return motions; }
    float now() const { return clock; }
    int lastSoundWave = 0;

private:
    Motion* motionAt(int x, int y);
    const Motion* motionAt(int x, int y) const;
    void startFall(int fx, int fy, int tx, int ty, sugar::Vec2 from, int wave, bool replaces);
    // The motion of the piece now at (fx, fy) to (tx, ty), started now, and its event.
    void startMotion(int fx, int fy, int tx, int ty, sugar::Vec2 from, int wave, bool slide,
                     bool replaces);
    bool slideTarget(int x, int y) const;

    BoardRules& rules;
    LevelBoard& board;
    std::vector<int> colours;
    int stageType = 0;
    std::vector<Motion> motions; // in the order they started
    float clock = 0;
};

} // namespace passmode
