// The layout reader on arbitrary bytes: the parser must report, never crash or hang; a parse
// with no document comes with an error; what parses is then built into nodes, bound to a root
// that takes members and selectors, and its timelines are played for a few frames.
#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/layout/LayoutParser.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/MemberAssigner.h"
#include "engine/layout/MemberBinding.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/TimelineListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// A root that answers to every name, as a careless screen might.
class FuzzRoot : public sugar::Layer,
                 public sugar::MemberAssigner,
                 public sugar::SelectorResolver,
                 public sugar::TimelineListener {
public:
    static FuzzRoot* create() { return sugar::createAutoreleased<FuzzRoot>(); }
    bool assignMember(sugar::Ref*, const char* name, sugar::Node* node) override {
        return sugar::bindMember(name, name, node, sprite);
    }
    sugar::MenuHandler onResolveMenuItemSelector(sugar::Ref*, const char*) override {
        return [](sugar::Ref*) {};
    }
    sugar::ControlHandler onResolveControlSelector(sugar::Ref*, const char*) override {
        return [](sugar::Ref*, unsigned) {};
    }
    void onTimelineFinished(const std::string&) override {}
    sugar::RefPtr<sugar::Sprite> sprite;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    static sugar::NodeLoaderLibrary* library = [] {
        // Pictures, fonts and includes are looked up in an empty folder: none is found.
        sugar::FileUtils::getInstance()->setResourceRoot("/nonexistent-fuzz-root");
        auto* lib = sugar::NodeLoaderLibrary::create();
        lib->retain();
        lib->registerLoader("FuzzRoot", sugar::NodeLoaderFor<FuzzRoot>::loader());
        lib->registerLoader("Layer", sugar::NodeLoaderFor<FuzzRoot>::loader());
        sugar::AutoreleasePool::current().drain();
        return lib;
    }();
    std::string_view text(reinterpret_cast<const char*>(data), size);

    auto parsed = sugar::LayoutParser::parse(text, "fuzz.xml");
    fuzzsupport::require(parsed.document || !parsed.errors.empty(),
                         "a file with no document comes with an error");
    if (!parsed.document) return 0;

    sugar::Director* director = sugar::Director::getInstance();
    {
        sugar::RefPtr<sugar::LayoutReader> reader = sugar::LayoutReader::create(library);
        sugar::RefPtr<sugar::Node> root = reader->readText(text, "layouts/fuzz.xml", {320, 480});
        if (root) {
            sugar::RefPtr<sugar::TimelinePlayer> player = reader->timelinePlayer();
            fuzzsupport::require(player != nullptr, "a built file has a timeline player");
            sugar::Scene* scene = sugar::Scene::create();
            scene->addChild(root);
            director->runWithScene(scene);
            for (const std::string& name : player->timelineNames()) {
                player->play(name);
                director->stepFrames(3);
            }
            player->stop();
        }
    }
    director->reset();
    sugar::AutoreleasePool::current().drain();
    return 0;
}
