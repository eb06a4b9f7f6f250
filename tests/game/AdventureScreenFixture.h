// A fixture for the adventure screens: the screen fixture plus recorded analytics and host
// messages, English texts, the shipped level catalogue and a running level map.
#pragma once

#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/HostBridge.h"
#include "Classes/bridge/KTPlayC.h"
#include "Classes/bridge/RecordingAnalyticsSink.h"
#include "Classes/passmode/LevelCatalogue.h"
#include "Classes/passmode/LevelLayer.h"
#include "Classes/passmode/PassGameData.h"
#include "tests/game/ScreenFixture.h"

#include "engine/input/InputRouter.h"
#include "engine/platform/Device.h"
#include "engine/platform/Localization.h"
#include "engine/scene/Scene.h"

#include <memory>
#include <string>
#include <vector>

class AdventureScreenTest : public ScreenTest {
protected:
    // Each game context gets the host's outlet and analytics, with nothing recorded yet, and
    // the shipped levels.
    void startGame() override {
        ScreenTest::startGame();
        sent.clear();
        HostBridge::setOutlet([this](const std::string& json) { sent.push_back(json); });
        recorder = std::make_shared<RecordingAnalyticsSink>();
        installLocalAnalytics({recorder}, OnlineConfig());
        loadAnalyticsPlugin();
        sugar::Device::setLanguage("en");
        ASSERT_TRUE(sugar::Localization::getInstance()->load("en"));
        passmode::LevelCatalogue::load();
        ASSERT_GE(data()->levels().size(), 161u);
    }

    static passmode::PassGameData* data() { return passmode::PassGameData::getInstance(); }

    // A new map scene, one frame in.
    passmode::LevelLayer* openMap() {
        director()->runWithScene(passmode::LevelLayer::scene());
        frames(1);
        return map();
    }
    passmode::LevelLayer* map() const {
        sugar::Scene* scene = sugar::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<passmode::LevelLayer*>(scene->getChildren().front());
    }
    // The topmost child of the map of class T, or null.
    template <class T>
    T* dialogOnMap() const {
        passmode::LevelLayer* layer = map();
        if (!layer) return nullptr;
        const auto& children = layer->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (auto* typed = dynamic_cast<T*>(*it)) return typed;
        return nullptr;
    }
    static sugar::Vec2 centreOf(const sugar::Node* node) {
        const sugar::Size size = node->getContentSize();
        return node->convertToWorldSpace(sugar::Vec2(size.width / 2, size.height / 2));
    }
    void tap(const sugar::Vec2& at) {
        director()->getInputRouter()->touchDown(0, at);
        director()->getInputRouter()->touchUp(0, at);
        frames(1);
    }
    void tapNode(const sugar::Node* node) { tap(centreOf(node)); }
    // A touch from `from` moved by `by` and let go there.
    void drag(const sugar::Vec2& from, const sugar::Vec2& by) {
        director()->getInputRouter()->touchDown(0, from);
        director()->getInputRouter()->touchMove(0, from + by);
        director()->getInputRouter()->touchUp(0, from + by);
        frames(1);
    }

    std::vector<std::string> events() const {
        std::vector<std::string> ids;
        for (const auto& call : recorder->callsNamed("logEvent")) ids.push_back(call.args.at(0));
        return ids;
    }
    // The parameters of the last event of that id (empty when none was logged).
    TextPairs lastEventParams(const std::string& id) const {
        TextPairs params;
        for (const auto& call : recorder->callsNamed("logEvent"))
            if (call.args.at(0) == id) params = call.params;
        return params;
    }
    bool sentMessage(const std::string& name) const {
        for (const auto& json : sent)
            if (json.find("\"" + name + "\"") != std::string::npos) return true;
        return false;
    }

    std::shared_ptr<RecordingAnalyticsSink> recorder;
    std::vector<std::string> sent;
};
