/*
 * Gives the screens sound, music, time and texts while keeping no state of its own: the switches,
 * the running scene and the texts are looked up afresh at each call. clickedTag() is playSound()
 * followed by senderTag(), and the label and button helpers all find their texts through
 * localizedText().
 */
#include "Classes/ScreenUtils.h"

#include "Classes/CoinsDisplay.h"
#include "Classes/GameData.h"
#include "engine/base/Clock.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/Localization.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlButton.h"

void playSound(const std::string& path) {
    if (!GameData::getInstance()->isSoundOn()) return;
    sugar::AudioEngine::getInstance()->playEffect(path);
}

int senderTag(sugar::Ref* sender) {
    auto* node = dynamic_cast<sugar::Node*>(sender);
    return node ? node->getTag() : sugar::kInvalidTag;
}

int clickedTag(sugar::Ref* sender) {
    playSound(kButtonClickSound);
    return senderTag(sender);
}

void playMusic(const std::string& path, bool loop) {
    if (!GameData::getInstance()->isMusicOn()) return;
    sugar::AudioEngine::getInstance()->playBackgroundMusic(path, loop);
}

int64_t currentTimeMillis() {
    int64_t micros = sugar::wallClock().nowMicros();
    // Whole seconds and the rest are converted apart: 1,234,567 microseconds give 1000 + 234 =
    // 1234, and the odd 567 are dropped.
    return micros / 1000000 * 1000 + micros % 1000000 / 1000;
}

void updateLayerCoinsShow() {
    sugar::Scene* scene = sugar::Director::getInstance()->getRunningScene();
    // front() below needs at least one child.
    if (!scene || scene->getChildrenCount() == 0) return;
    if (auto* display = dynamic_cast<CoinsDisplay*>(scene->getChildren().front()))
        display->updateCoins();
}

const std::string& localizedText(const std::string& key) {
    return sugar::Localization::getInstance()->get(key);
}

void setLabelText(sugar::Label* label, const std::string& text) {
    if (label) label->setString(text);
}

void setLocalizedText(sugar::Label* label, const std::string& key) {
    setLabelText(label, localizedText(key));
}

void localizeButtonTitles(sugar::Node* parent) {
    if (!parent) return;
    for (sugar::Node* child : parent->getChildren()) {
        auto* button = dynamic_cast<sugar::ControlButton*>(child);
        if (!button) continue;
        // The title on the button is itself the key, so a second call would look up the already
        // translated text.
        const std::string title = button->getTitleForState(sugar::ControlState::Normal);
        if (!title.empty())
            button->setTitleForState(localizedText(title), sugar::ControlState::Normal);
    }
}

std::string localizedTextWithNumber(const std::string& key, int value) {
    std::string out = localizedText(key);
    const size_t at = out.find("%d");
    if (at == std::string::npos) return out;
    // Only the first "%d" is replaced, and 2 is its length: "Get %d coins" with 50 becomes "Get 50
    // coins".
    return out.replace(at, 2, std::to_string(value));
}
