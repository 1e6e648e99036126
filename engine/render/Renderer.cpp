#include "engine/render/Renderer.h"

#include "engine/core/LanguageNames.h"
#include "engine/render/WorldTextLabels.h"
#include "engine/scene/Scene.h"

Renderer::Renderer(const GlApi& gl, const AssetLibrary& assets)
    : textures_(gl, assets), sceneRenderer_(gl, textures_, assets), guiRenderer_(gl, textures_, assets) {}

void Renderer::drawFrame(Scene& scene, Vec2 viewport) {
    sceneRenderer_.draw(scene, viewport);
    WorldTextLabels::collect(scene, worldLabels_);
    guiRenderer_.setLanguage(LanguageNames::tagOf(scene.systemLanguage()));
    guiRenderer_.draw(worldLabels_, scene.screenSize(), viewport);
    guiRenderer_.draw(scene.gui().draws(), scene.screenSize(), viewport);
}
