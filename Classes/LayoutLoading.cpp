/*
 * Builds screens from layout files and deals with the ones that cannot be built. A failed read or
 * a wrong root is logged and shown to the player as a toast, and the null root can be passed on to
 * the scene helper, which returns null in turn. For an unreadable main menu there is a plain scene
 * made in code, without any layout.
 */
#include "Classes/LayoutLoading.h"

#include "Classes/ScreenUtils.h"
#include "Classes/Toast.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SystemLabel.h"

namespace {

constexpr float kToastSeconds = 1.5f;

// A text from the look-up, or `fallback` when the look-up has none (its file may be damaged
// too).
std::string textOr(const char* key, const char* fallback) {
    // A result equal to the key counts as missing too: if "files_damaged" comes back as
    // "files_damaged", the fallback is shown.
    const std::string text = localizedText(key);
    return text.empty() || text == key ? fallback : text;
}

} // namespace

void toastScreenNotOpened(sugar::Node* host) {
    // A null host means the running scene; when no scene runs yet, no toast is shown.
    if (!host) host = sugar::Director::getInstance()->getRunningScene();
    if (host) Toast::show(host, localizedText("screen_open_fail"), kToastSeconds);
}

sugar::Node* readScreenLayout(const std::string& className, sugar::NodeLoader* loader,
                              const std::string& file,
                              sugar::RefPtr<sugar::TimelinePlayer>* player) {
    sugar::NodeLoaderLibrary* library = sugar::NodeLoaderLibrary::create();
    library->registerLoader(className, loader);
    sugar::RefPtr<sugar::LayoutReader> reader = sugar::LayoutReader::create(library);
    sugar::Node* root = reader->readFile(file);
    if (!root) {
        SUGAR_LOGE("%s: no screen could be built from %s", className.c_str(), file.c_str());
        toastScreenNotOpened(nullptr);
    }
    // Set after a failed read as well, so callers judge success by the returned root and not by
    // the player.
    if (player) *player = reader->timelinePlayer();
    return root;
}

void logWrongLayoutRoot(const std::string& className, const std::string& file) {
    SUGAR_LOGE("%s: the root of %s is not a %s", className.c_str(), file.c_str(),
               className.c_str());
    toastScreenNotOpened(nullptr);
}

sugar::Scene* sceneWithLayer(sugar::Node* layer) {
    if (!layer) return nullptr;
    sugar::Scene* scene = sugar::Scene::create();
    scene->addChild(layer);
    return scene;
}

sugar::Scene* damagedFilesScene() {
    SUGAR_LOGE("the main menu cannot be read: the game's files are damaged");
    sugar::Scene* scene = sugar::Scene::create();
    const sugar::Size size = sugar::Director::getInstance()->getVisibleSize();
    // Added before the label, so the text is drawn over it.
    scene->addChild(sugar::LayerColor::create(sugar::Color4B(40, 24, 48, 255)));
    // The text wraps 40 units short of the visible width, 20 on each side once centred: a width of
    // 320 gives lines of 280. The zero height sets no limit on the number of lines.
    auto* label = sugar::SystemLabel::create(
        textOr("files_damaged", "The game's files are damaged.\nPlease uninstall the game and "
                                "install it again."),
        "Helvetica", 16, sugar::Size(size.width - 40, 0), sugar::TextHAlignment::Center);
    label->setName("lbDamaged");
    label->setPosition(sugar::Vec2(size.width / 2, size.height / 2));
    scene->addChild(label);
    return scene;
}
