/*
 * Keeps the current scene in a file-local pointer that nested scopes save and restore.
 */
#include "engine/scene/RunningScene.h"

namespace {
Scene* running = nullptr;
} // namespace

Scene* RunningScene::get() {
    return running;
}

RunningScene::Scope::Scope(Scene& scene) : previous_(running) {
    running = &scene;
}

RunningScene::Scope::~Scope() {
    running = previous_;
}
