#include "engine/render/Renderer.h"

#include <span>
#include <utility>

#include "engine/core/LanguageNames.h"
#include "engine/render/WorldTextLabels.h"
#include "engine/scene/Scene.h"

Renderer::Renderer(const GlApi& gl, const AssetLibrary& assets, TextureCache::Decodings ahead)
    : textures_(gl, assets, std::move(ahead)), sceneRenderer_(gl, textures_, assets),
      guiRenderer_(gl, textures_, assets) {}

Renderer::Renderer(const GlApi& gl, const AssetLibrary& assets)
    : Renderer(gl, assets, TextureCache::decodeAhead(assets)) {}

void Renderer::drawFrame(Scene& scene, const DrawTarget& target) {
    sceneRenderer_.draw(scene, target);
    WorldTextLabels::collect(scene, worldLabels_);
    guiRenderer_.setLanguage(LanguageNames::tagOf(scene.systemLanguage()));
    const std::span<const GuiDraw> lists[2] = {worldLabels_, scene.gui().draws()};
    guiRenderer_.draw(lists, scene.screenSize(), target.size);
}
