#include "engine/render/Renderer.h"

#include <span>

#include "engine/core/LanguageNames.h"
#include "engine/render/WorldTextLabels.h"
#include "engine/scene/Scene.h"

Renderer::Renderer(const GlApi& gl, const AssetLibrary& assets)
    : textures_(gl, assets), sceneRenderer_(gl, textures_, assets), guiRenderer_(gl, textures_, assets) {}

void Renderer::drawFrame(Scene& scene, Vec2 viewport) {
    sceneRenderer_.draw(scene, viewport);
    WorldTextLabels::collect(scene, worldLabels_);
    guiRenderer_.setLanguage(LanguageNames::tagOf(scene.systemLanguage()));
    const std::span<const GuiDraw> lists[2] = {worldLabels_, scene.gui().draws()};
    guiRenderer_.draw(lists, scene.screenSize(), viewport);
}
