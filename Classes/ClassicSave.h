// The classic game in the settings store: the saved board text and the flags that decide, when
// the next classic screen starts, between resuming the board, replaying the stored stage and a
// new game.
//
// Board text: for each row from the bottom and each column from the left, the cell value and a
// comma ("%d,"): always 100 values, 0..4 for a gem and -1 for an empty cell. A stage still
// filling or over is saved as the empty text.
//
// A save, a paid replay and a new game are each one settings-store batch (`UserDefault::Batch`),
// so a killed process finds all of it or none.
#pragma once

#include <string>
#include <vector>

// The text of gBoard. A cell still waiting for its removal step is written as empty at the top
// of its column, the gems above it where they are about to land: the text has no value for
// "about to be freed", and a gem above an empty cell would make the saved game unreadable.
std::string boardText();
// Reads a board text into 100 cell values. False, with a logged error saying why, unless the
// text is exactly 100 comma-terminated values in -1..4 with no gem above an empty cell.
bool parseBoardText(const std::string& text, std::vector<int>& cells);

// Writes the running game in one commit: "score", "highscore", "stage", the board text (empty
// unless the fill is complete and the stage is not over) and "saved" = true; then flushes the
// store.
void save();

// The brush: kBrushPrice coins to repaint the gem at `index` in `colour`, paid and saved with
// the running game in one commit. False, with the board and the store as they were, when the
// store could not keep it (logged).
bool buyBrush(int index, int colour);

// What a classic screen starts with.
struct ClassicStart {
    bool resume = false;    // restore `cells`; otherwise start gCurrentStage afresh
    std::vector<int> cells; // the saved board when resuming
};
// Applies the stored flags and loads gHighScore, gScore, gCurrentStage and the board. A stage
// failed and not continued turns into a new game. A saved board that does not read back is
// dropped (logged) and its stage starts afresh.
ClassicStart loadClassicGame(bool isResume);

// The failed stage: "fail" = true, flushed at once so a restart cannot resume past it.
void storeStageFailed();
// The end of a failed stage's bonus animation: no game to resume.
void storeGameOver();
// The continue offer's replay: pays kContinuePrice coins, and the stored stage starts again at
// `stageStartScore` with the next classic screen, in one commit. False, with nothing changed,
// when the balance is short or the store could not keep it (logged).
bool buyContinueReplay(int stageStartScore);
// The continue offer's new game: stage 0, score 0, and the best-score award may be paid again.
void storeNewGame();
