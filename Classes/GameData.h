// The persistent values that are not adventure progress: the coin balance both modes share, the
// audio switches, and the classic mode's saved game, scores and progress.
//
// A thin typed layer over the settings store: it keeps nothing in memory, so every getter reads
// the store and every setter writes it at once. It never flushes; the classic save does.
#pragma once

#include <string>

// The key of the classic max stage. Its own key: the adventure's highest unlocked level is
// "ml", and one key for both would let classic stages unlock adventure levels (and adventure
// levels open the classic gifts).
constexpr const char* kClassicMaxLevelKey = "classic_ml";

// Classic keys the classic scene reads and writes directly in the settings store.
constexpr const char* kNewHighScoreAwardedKey = "newHighScoreAwarded"; // bool, default false
constexpr const char* kStageFailedKey = "fail";                        // bool, default false

class GameData {
public:
    // The current game context's (Classes/GameContext.h); never null.
    static GameData* getInstance();

    // The coin balance ("prop", 10 on a new installation). Never clamped: callers check that
    // the balance covers a price before they subtract it.
    int getPropCount() const;
    void setPropCount(int count);
    // Adds `delta` (negative to spend): exactly setPropCount(getPropCount() + delta).
    void addPropCount(int delta);

    // The highest classic stage index reached (kClassicMaxLevelKey, default 0).
    int getMaxLevel() const;
    void setMaxLevel(int level);

    // Gems popped since the candy bowl last paid a coin ("candy", default 0).
    int getCollectCandyCount() const;
    void setCollectCandyCount(int count);
    void addCollectCandyCount(int delta);

    // Whether a classic game can be resumed ("saved", default false).
    bool isGameSaved() const;
    void setIsGameSaved(bool saved);

    // Score of the saved classic game ("score", default 0).
    int getScore() const;
    void setScore(int score);

    // Classic best score ("highscore", default 0).
    int getHighScore() const;
    void setHighScore(int score);

    // Stage index of the saved classic game, first stage 0 ("stage", default 0).
    int getStage() const;
    void setStage(int stage);

    // The saved classic board text ("board"); empty means no board.
    std::string getBoard() const;
    void setBoard(const std::string& board);

    // Background music switch ("music", default on).
    bool isMusicOn() const;
    void setMusicOn(bool on);

    // Sound-effect switch ("sound", default on).
    bool isSoundOn() const;
    void setSoundOn(bool on);
};
