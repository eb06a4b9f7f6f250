/*
 * Sizes a new scene to the visible area once, at init; later view changes do not resize it here.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/SceneContext.h"

namespace sugar {

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(SceneContext::current().view().visible);
    return true;
}

} // namespace sugar
