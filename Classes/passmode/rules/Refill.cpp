/*
 * Refills the board in passes. A pass first collects what stands at exits, then fills the holes of
 * the column segments from below, then tries one diagonal slide. The grid changes as soon as a
 * motion starts, so it holds where pieces will be, while the motions and the clock give where they
 * are drawn. Ending a motion through onClearEnd starts another pass, and TurnEnd goes out when a
 * pass starts nothing and no motion is left.
 */
#include "Classes/passmode/rules/Refill.h"

#include "Classes/passmode/rules/PieceType.h"

#include "engine/base/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace passmode {
namespace {

constexpr int kSize = LevelBoard::kSize;

} // namespace

sugar::Vec2 Refill::Motion::positionAt(float time) const {
    // A motion of zero duration counts as finished, which also avoids dividing by zero.
    float u = duration > 0 ? std::clamp((time - start) / duration, 0.0f, 1.0f) : 1.0f;
    // Falls gather speed (sine easing in); slides keep theirs.
    float e = slide ? u : 1 - std::cos(u * std::numbers::pi_v<float> / 2);
    return from + (to - from) * e;
}

Refill::Refill(BoardRules& rules, std::vector<int> colours, int stageType)
    : rules(rules), board(rules.board), colours(std::move(colours)), stageType(stageType) {}

// The average speed is 700/3 points a second times f. One cell gives f = 1.1 and ten cells give f
// = 2, so ten cells take 5.5 times as long as one.
float Refill::fallDuration(float points) {
    // Longer falls are faster on average, as if the piece kept accelerating.
    float f = 1 + 0.1f * points / LevelBoard::kCellSize;
    return points / (f * (700.0f / 3));
}

float Refill::slideDuration(float points) {
    return std::fabs(points) / (980.0f / 3);
}

Refill::Motion* Refill::motionAt(int x, int y) {
    for (Motion& m : motions)
        if (m.x == x && m.y == y) return &m;
    return nullptr;
}

const Refill::Motion* Refill::motionAt(int x, int y) const {
    for (const Motion& m : motions)
        if (m.x == x && m.y == y) return &m;
    return nullptr;
}

sugar::Vec2 Refill::positionOf(int x, int y) const {
    const Motion* m = motionAt(x, y);
    return m ? m->positionAt(clock) : LevelBoard::xyToBoxPos(x, y);
}

void Refill::startFall(int fx, int fy, int tx, int ty, sugar::Vec2 from, int wave, bool replaces) {
    startMotion(fx, fy, tx, ty, from, wave, false, replaces);
}

void Refill::startMotion(int fx, int fy, int tx, int ty, sugar::Vec2 from, int wave, bool slide,
                         bool replaces) {
    // Looked up by the old cell: a piece already moving keeps its single entry, which is
    // retargeted and restarted at the present clock.
    Motion* m = motionAt(fx, fy);
    if (!m) {
        motions.push_back(Motion{});
        m = &motions.back();
    }
    m->x = tx;
    m->y = ty;
    m->slide = slide;
    m->from = from;
    m->to = LevelBoard::xyToBoxPos(tx, ty);
    m->start = clock;
    m->duration = slide ? slideDuration(m->to.y - from.y) : fallDuration(from.y - m->to.y);
    m->wave = wave;
    rules.events.push_back({.kind = PlayEvent::Fall,
                            .x = tx,
                            .y = ty,
                            .fromX = fx,
                            .fromY = fy,
                            .duration = m->duration,
                            .slide = slide,
                            .replaces = replaces});
}

Refill::Segments Refill::columnSegments(const LevelBoard& board, int x) {
    Segments segments;
    int top = -1, bottom = -1;
    for (int y = 0; y < kSize; ++y) {
        const int kind = board.cellKind[x][y];
        if (kind == LevelBoard::kProducer || kind == LevelBoard::kBegin) top = y;
        if (isSegmentEnd(kind)) bottom = y;
        // A segment closes once both ends are known. With an end at row 0, a begin at 3, an exit
        // at 5 and a producer at 8, the column gives {3, 0} and {8, 5}.
        if (top >= 0 && bottom >= 0) {
            segments.at[segments.count++] = {top, bottom};
            top = bottom = -1;
        }
    }
    if (segments.count > 0) return segments;
    // A column with no marked segment runs from its highest board cell to its lowest.
    int high = -1, low = -1;
    for (int y = 0; y < kSize; ++y)
        if (board.isBoardCell(x, y)) {
            if (low < 0) low = y;
            high = y;
        }
    if (high >= 0) segments.at[segments.count++] = {high, low};
    return segments;
}

bool Refill::clearResult(int wave) {
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) rules.removeXR(x, y);

    bool started = false;
    // The call stands before the || so that a segment is still refilled after an earlier one has
    // started something.
    for (int x = 0; x < kSize; ++x)
        for (const Segment& s : columnSegments(board, x))
            started = clearResult(x, s.top, s.bottom, wave) || started;
    if (checkMove()) started = true;
    // The result is the reverse of the segment overload's: false here means that pieces started
    // moving.
    if (started) return false;
    onClearEndFinish(wave);
    return true;
}

bool Refill::clearResult(int x, int top, int bottom, int wave) {
    bool started = false;
    int produced = 0;
    // Going upwards hands the hole on: with row 0 empty and pieces in rows 1 to 3, row 0 takes 1,
    // row 1 takes 2, row 2 takes 3, and row 3 is left for a new candy if it is a producer.
    for (int y = bottom; y <= top; ++y) {
        if (!board.isBoardCell(x, y) || board.pieces[x][y]) continue;
        int above = -1;
        for (int yy = y + 1; yy <= top && yy < kSize; ++yy)
            if (board.pieces[x][yy]) {
                above = yy;
                break;
            }
        if (above >= 0) {
            const LevelBoard::Piece& piece = *board.pieces[x][above];
            if (!piece::canMove(piece.type, piece.stateIndex)) continue; // the hole stays
            Motion* m = motionAt(x, above);
            bool falling = m && !m->slide;
            // A slide is cut short: the piece drops from the cell it was sliding into.
            sugar::Vec2 from = falling ? m->positionAt(clock) : LevelBoard::xyToBoxPos(x, above);
            rules.movePiece(x, above, x, y);
            rules.moving[x][y] = true;
            startFall(x, above, x, y, from, wave, falling);
            // A redirected fall ends the pass for this segment; its remaining holes wait for the
            // pass that a landing starts.
            if (falling) return true;
            started = true;
        } else if (board.cellKind[x][top] == LevelBoard::kProducer) {
            int type = randomCandyType(colours, nullptr);
            if (type == 0) continue; // no colours: logged, the hole stays
            int state = piece::STATE_PLAIN;
            if (stageType == 2 && sugar::playRandom01() > 0.8f) state = piece::STATE_ASLEEP;
            board.pieces[x][y] = LevelBoard::Piece{type, state};
            rules.moving[x][y] = true;
            // New candies queue up above the producer, one cell each.
            float row = static_cast<float>(top + 1 + produced);
            rules.events.push_back({.kind = PlayEvent::Spawned,
                                    .x = x,
                                    .y = y,
                                    .type = type,
                                    .stateIndex = state,
                                    .fromRow = row});
            sugar::Vec2 from = LevelBoard::xyToBoxPos(x, top + 1 + produced);
            startFall(x, y, x, y, from, wave, false);
            // With top 8 and holes in rows 6 to 8, candies start at rows 9, 10 and 11: equal falls
            // of three rows, so they land together.
            ++produced;
            started = true;
        }
    }
    return started;
}

// Whether the cell itself is a producer is left to the callers. Above it, a segment end or a piece
// that cannot move cuts the supply, even a piece standing on the producer.
bool Refill::isUpperCanProduce(int x, int y) const {
    if (!board.isBoardCell(x, y)) return false;
    for (int yy = y + 1; yy < kSize; ++yy) {
        if (isSegmentEnd(board.cellKind[x][yy])) return false;
        const auto& piece = board.pieces[x][yy];
        if (piece && !piece::canMove(piece->type, piece->stateIndex)) return false;
        if (board.cellKind[x][yy] == LevelBoard::kProducer) return true;
    }
    return false;
}

bool Refill::checkMove() {
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
            if (!board.isBoardCell(x, y) || board.pieces[x][y]) continue;
            if (board.cellKind[x][y] == LevelBoard::kProducer || isUpperCanProduce(x, y)) continue;
            for (int sx : {x + 1, x - 1}) {
                int sy = y + 1;
                if (!board.inside(sx, sy) || !board.pieces[sx][sy]) continue;
                const LevelBoard::Piece& piece = *board.pieces[sx][sy];
                if (!piece::canMove(piece.type, piece.stateIndex)) continue;
                if (isSegmentEnd(board.cellKind[sx][sy]) || motionAt(sx, sy)) continue;
                moveCandy(sx, sy, x, y, 0);
                return true;
            }
        }
    return false;
}

void Refill::moveCandy(int fx, int fy, int tx, int ty, int wave) {
    const sugar::Vec2 from = positionOf(fx, fy);
    rules.movePiece(fx, fy, tx, ty);
    rules.moving[tx][ty] = true;
    startMotion(fx, fy, tx, ty, from, wave, true, false);
}

bool Refill::slideTarget(int x, int y) const {
    return board.isBoardCell(x, y) && !board.pieces[x][y] &&
           board.cellKind[x][y] != LevelBoard::kProducer && !isUpperCanProduce(x, y);
}

void Refill::onClearEnd(int x, int y) {
    Motion* m = motionAt(x, y);
    if (!m) return;
    const int wave = m->wave;
    // Fixed to the cell first, so that a slide continuing from here starts at the cell's own
    // position even if the caller ends the motion before the clock does.
    m->from = m->to = LevelBoard::xyToBoxPos(x, y);
    m->duration = 0;
    if (!isSegmentEnd(board.cellKind[x][y]))
        for (int tx : {x - 1, x + 1})
            if (slideTarget(tx, y - 1)) {
                // No Landed event and no new pass yet, because the piece is still on its way.
                moveCandy(x, y, tx, y - 1, wave);
                return;
            }
    rules.moving[x][y] = false;
    // The entry must go before the next pass: checkMove skips pieces with a motion, and the turn
    // ends only on an empty list.
    motions.erase(motions.begin() + (m - motions.data()));
    rules.events.push_back({.kind = PlayEvent::Landed, .x = x, .y = y});
    // Landings of one wave in a row share a sound. The stored wave starts and resets at 0, so wave
    // 0 is silent unless another wave sounded before it in the turn.
    if (lastSoundWave != wave) {
        rules.events.push_back({.kind = PlayEvent::Sound, .name = "sounds/tap-0.wav"});
        lastSoundWave = wave;
    }
    bool collected = rules.removeXR(x, y);
    // A collected piece raises the wave, so wave 1 becomes 2 and the next landing sounds again.
    if (!clearResult(collected ? wave + 1 : wave)) onClearEndFinish(wave);
}

void Refill::onClearEndFinish(int) {
    if (!motions.empty()) return;
    lastSoundWave = 0;
    rules.events.push_back({.kind = PlayEvent::TurnEnd});
}

void Refill::advance(float seconds) {
    const float target = clock + seconds;
    for (;;) {
        const Motion* next = nullptr;
        for (const Motion& m : motions)
            if (!next || m.end() < next->end()) next = &m;
        if (!next || next->end() > target) break;
        // The clock stops at the landing so that follow-up motions start then: advancing 0.5 s
        // with a landing after 0.2 s leaves a longer follow-up 0.3 s under way.
        clock = std::max(clock, next->end());
        onClearEnd(next->x, next->y);
    }
    clock = target;
}

} // namespace passmode
