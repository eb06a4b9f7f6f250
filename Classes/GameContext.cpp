#include "Classes/GameContext.h"

#include "Classes/GameData.h"
#include "Classes/passmode/PassGameData.h"

#include "engine/base/Current.h"

namespace {

GameContext* gCurrent = nullptr;

} // namespace

GameContext* GameContext::current() {
    return gCurrent;
}

GameContext::GameContext()
    : previous_(gCurrent), data_(new GameData()), adventure_(new passmode::PassGameData()) {
    installAll();
}

void GameContext::installAll() {
    sugar::Current<GameData>::install(data_.get());
    sugar::Current<passmode::PassGameData>::install(adventure_.get());
    gCurrent = this;
}

GameContext::~GameContext() {
    // As with the engine context: one that ends while a newer one is current is taken out of
    // the chain, torn down as the current one and the newer one put back.
    GameContext* back = sugar::unlinkContext(gCurrent, this, &GameContext::previous_);
    if (gCurrent != this) installAll();
    sugar::Current<passmode::PassGameData>::install(back ? back->adventure_.get() : nullptr);
    adventure_.reset();
    sugar::Current<GameData>::install(back ? back->data_.get() : nullptr);
    data_.reset();
    gCurrent = back;
}
