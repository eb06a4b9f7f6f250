#include "Classes/passmode/LevelStart.h"

#include "Classes/passmode/PassGameData.h"
#include "engine/base/Log.h"

namespace passmode {

void playCurrentLevel() {
    SUGAR_LOGI("passmode: level %d would start here; the adventure game screen is not there yet",
               PassGameData::getInstance()->getCurrentLevel());
}

} // namespace passmode
