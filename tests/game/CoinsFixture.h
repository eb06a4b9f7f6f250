// A fixture for the coins dialogs: the screen fixture plus the online configuration, the
// analytics recorder, the host messages sent, and a screen with a coins display to open the
// dialogs on. Replies from a service are awaited in real time with the virtual clock standing
// still, so a toast is looked at as it was when its reply arrived.
#pragma once

#include "Classes/CoinsDisplay.h"
#include "Classes/Toast.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/AppSettings.h"
#include "Classes/bridge/HostBridge.h"
#include "Classes/bridge/RecordingAnalyticsSink.h"
#include "engine/base/MainQueue.h"
#include "engine/input/InputRouter.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Localization.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/TextField.h"
#include "tests/game/ScreenFixture.h"

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

// A screen that shows the coin balance, as the classic screen and the level map do.
class CoinsScreen : public sugar::Layer, public CoinsDisplay {
public:
    static CoinsScreen* create() { return sugar::createAutoreleased<CoinsScreen>(); }
    bool init() { return sugar::Layer::init(); }
    void updateCoins() override { ++refreshes; }
    int refreshes = 0;
};

class CoinsTest : public ScreenTest {
protected:
    using Strings = std::vector<std::string>;
    using Config = std::map<std::string, std::string>;

    // The host's outlet and analytics belong to the game context: each new one gets them, with
    // nothing recorded yet, and has no screen.
    void startGame() override {
        ScreenTest::startGame();
        sent.clear();
        HostBridge::setOutlet([this](const std::string& json) { sent.push_back(json); });
        recorder = std::make_shared<RecordingAnalyticsSink>();
        language("en");
        configure({});
        screen = nullptr;
    }
    void TearDown() override {
        awaitReplies();
        // Lets go of kept-alive connections, so the test's server stops at once.
        sugar::HttpClient::getInstance()->shutdown();
        sugar::HttpClient::getInstance()->setConnectTimeout(std::chrono::seconds(10));
        sugar::HttpClient::getInstance()->setTotalTimeout(std::chrono::seconds(20));
        ScreenTest::TearDown();
    }

    // The online configuration the analytics plug-in answers from now on.
    void configure(const Config& values) {
        OnlineConfig online;
        for (const auto& [key, value] : values) online.set(key, value);
        installLocalAnalytics({recorder}, online);
        loadAnalyticsPlugin();
    }
    void serviceAt(int port) {
        AppSettings::setServiceBaseUrl("http://127.0.0.1:" + std::to_string(port) + "/");
    }

    // A running scene holding a coins screen; dialogs go on the screen.
    CoinsScreen* openScreen() {
        sugar::Scene* scene = sugar::Scene::create();
        screen = CoinsScreen::create();
        scene->addChild(screen);
        director()->runWithScene(scene);
        frames(1);
        return screen;
    }
    // Opens the dialog on the screen, with no frame after it: a reply to what it asks for on
    // opening waits for the next frame.
    template <class Dialog>
    Dialog* openWithoutFrame(int zOrder = 100) {
        if (!screen) openScreen();
        Dialog* dialog = openOver(screen, Dialog::getLayer(), zOrder);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // The same, then a frame.
    template <class Dialog>
    Dialog* open(int zOrder = 100) {
        Dialog* dialog = openWithoutFrame<Dialog>(zOrder);
        frames(1);
        return dialog;
    }

    // The first node of the name below the node, depth first.
    static sugar::Node* findNamed(sugar::Node* node, const std::string& name) {
        if (!node) return nullptr;
        for (sugar::Node* child : node->getChildren()) {
            if (child->getName() == name) return child;
            if (sugar::Node* deeper = findNamed(child, name)) return deeper;
        }
        return nullptr;
    }
    // The button of the tag among a dialog's `nodes`.
    static sugar::ControlButton* button(sugar::Node* dialog, int tag) {
        sugar::Node* nodes = findNamed(dialog, "nodes");
        return dynamic_cast<sugar::ControlButton*>(nodes ? nodes->getChildByTag(tag) : nullptr);
    }

    // A touch down and up on the middle of the node, with no frame after it: what a request
    // in flight looks like can be checked before its reply has any chance to arrive.
    void press(sugar::Node* node) {
        ASSERT_NE(node, nullptr);
        const sugar::Size size = node->getContentSize();
        const sugar::Vec2 at =
            node->convertToWorldSpace(sugar::Vec2(size.width / 2, size.height / 2));
        director()->getInputRouter()->touchDown(0, at);
        director()->getInputRouter()->touchUp(0, at);
    }
    // A press, then a frame.
    void tap(sugar::Node* node) {
        press(node);
        frames(1);
    }
    // Taps a text field and types into it.
    void type(sugar::TextField* field, const std::string& text) {
        tap(field);
        director()->getTextInputDispatcher()->insertText(text);
    }

    // Waits (real time, bounded) until every request has been answered and its reply handled.
    // No frame runs meanwhile.
    static bool awaitReplies() {
        auto* client = sugar::HttpClient::getInstance();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (client->pendingCount() > 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            sugar::MainQueue::drain();
            std::this_thread::yield();
        }
        return true;
    }
    static int pending() { return sugar::HttpClient::getInstance()->pendingCount(); }

    // The texts of the toasts directly on the node, oldest first.
    static Strings toastsOn(sugar::Node* node) {
        Strings texts;
        if (!node) return texts;
        for (sugar::Node* child : node->getChildren())
            if (auto* toast = dynamic_cast<Toast*>(child)) texts.push_back(toast->text());
        return texts;
    }
    static const std::string& text(const std::string& key) {
        return sugar::Localization::getInstance()->get(key);
    }

    // The names of the host messages sent, in order.
    Strings messages() const {
        Strings names;
        const std::string mark = "\"calling_method_name\":\"";
        for (const auto& json : sent) {
            const size_t at = json.find(mark);
            if (at == std::string::npos) continue;
            const size_t from = at + mark.size();
            names.push_back(json.substr(from, json.find('"', from) - from));
        }
        return names;
    }
    Strings events() const {
        Strings ids;
        for (const auto& call : recorder->callsNamed("logEvent")) ids.push_back(call.args.at(0));
        return ids;
    }
    // The virtual-currency rewards as "amount reason".
    Strings rewards() const {
        Strings out;
        for (const auto& call : recorder->callsNamed("onReward"))
            out.push_back(call.args.at(0) + " " + call.args.at(1));
        return out;
    }
    void forgetReports() {
        sent.clear();
        recorder->clear();
    }

    std::shared_ptr<RecordingAnalyticsSink> recorder;
    Strings sent;
    CoinsScreen* screen = nullptr;
};
