#include "Classes/LayoutLoading.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/scene/Scene.h"

sugar::Node* readScreenLayout(const std::string& className, sugar::NodeLoader* loader,
                              const std::string& file,
                              sugar::RefPtr<sugar::TimelinePlayer>* player) {
    sugar::NodeLoaderLibrary* library = sugar::NodeLoaderLibrary::create();
    library->registerLoader(className, loader);
    sugar::RefPtr<sugar::LayoutReader> reader = sugar::LayoutReader::create(library);
    sugar::Node* root = reader->readFile(file);
    if (!root) SUGAR_LOGE("%s: no screen could be built from %s", className.c_str(), file.c_str());
    if (player) *player = reader->timelinePlayer();
    return root;
}

void logWrongLayoutRoot(const std::string& className, const std::string& file) {
    SUGAR_LOGE("%s: the root of %s is not a %s", className.c_str(), file.c_str(),
               className.c_str());
}

sugar::Scene* sceneWithLayer(sugar::Node* layer) {
    sugar::Scene* scene = sugar::Scene::create();
    if (layer) scene->addChild(layer);
    return scene;
}
