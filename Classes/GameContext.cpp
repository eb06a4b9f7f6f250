#include "Classes/GameContext.h"

#include "Classes/ClassicBoard.h"
#include "Classes/GameData.h"
#include "Classes/GameScene.h"
#include "Classes/MainScene.h"
#include "Classes/bridge/HostServices.h"
#include "Classes/passmode/LevelLayer.h"
#include "Classes/passmode/LevelStart.h"
#include "Classes/passmode/PassGameData.h"

#include "engine/base/Current.h"

namespace {

GameContext* gCurrent = nullptr;

} // namespace

GameContext* GameContext::current() {
    return gCurrent;
}

GameContext::GameContext()
    : previous_(gCurrent), data_(new GameData()), adventure_(new passmode::PassGameData()),
      classic_(std::make_unique<ClassicState>()),
      classicScreen_(std::make_unique<ClassicScreenState>()),
      levelMap_(std::make_unique<passmode::LiveLevelMap>()),
      host_(std::make_unique<HostServices>()),
      levelStart_(std::make_unique<passmode::LevelStartMaker>()),
      checkinDialog_(std::make_unique<CheckinDialogMaker>()) {
    installAll();
}

void GameContext::installAll() {
    sugar::installService(data_);
    sugar::installService(adventure_);
    sugar::installService(classic_);
    sugar::installService(classicScreen_);
    sugar::installService(levelMap_);
    sugar::installService(host_);
    sugar::installService(levelStart_);
    sugar::installService(checkinDialog_);
    gCurrent = this;
}

GameContext::~GameContext() {
    // As with the engine context: one that ends while a newer one is current is taken out of
    // the chain, torn down as the current one and the newer one put back.
    GameContext* back = sugar::unlinkContext(gCurrent, this, &GameContext::previous_);
    if (gCurrent != this) installAll();
    // The stand-ins and the screens' state (nodes, sprites) first, then the values, then the
    // host's services.
    sugar::dropService(&GameContext::checkinDialog_, this, back);
    sugar::dropService(&GameContext::levelStart_, this, back);
    sugar::dropService(&GameContext::levelMap_, this, back);
    sugar::dropService(&GameContext::classicScreen_, this, back);
    sugar::dropService(&GameContext::classic_, this, back);
    sugar::dropService(&GameContext::adventure_, this, back);
    sugar::dropService(&GameContext::data_, this, back);
    sugar::dropService(&GameContext::host_, this, back);
    gCurrent = back;
}
