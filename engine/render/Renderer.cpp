/*
 * Runs a frame in a fixed order: the 3D scene first, then the world labels and the GUI in one pass
 * over it. When the scene's size differs from the target's, the scene goes into scaled_ and is
 * copied over the whole target, which would wipe out a GUI drawn earlier. scaled_ exists only
 * while the sizes differ.
 */
#include "engine/render/Renderer.h"

#include <span>
#include <utility>

#include "engine/core/LanguageNames.h"
#include "engine/render/WorldTextLabels.h"
#include "engine/scene/Scene.h"

Renderer::Renderer(const GlApi& gl, const AssetLibrary& assets, TextureCache::Decodings ahead)
    : gl_(gl), textures_(gl, assets, std::move(ahead)), pictureCopy_(gl), images_(gl),
      sceneRenderer_(gl, textures_, pictureCopy_, images_, assets),
      guiRenderer_(gl, textures_, images_, assets) {}

Renderer::Renderer(const GlApi& gl, const AssetLibrary& assets)
    : Renderer(gl, assets, TextureCache::decodeAhead(assets)) {}

void Renderer::drawFrame(Scene& scene, const DrawTarget& target, Vec2 sceneSize) {
    if (sceneSize == target.size) {
        scaled_.reset();
        sceneRenderer_.draw(scene, target);
    } else {
        sceneRenderer_.draw(scene, sceneTarget(target, sceneSize));
        // The copy reads the colour texture, which a multisampled target fills only here.
        // resolve() changes the bindings, so the target is bound after it.
        scaled_->resolve();
        gl_.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        pictureCopy_.draw(scaled_->colourTexture(), int(target.size.x), int(target.size.y));
    }
    WorldTextLabels::collect(scene, worldLabels_);
    guiRenderer_.setLanguage(LanguageNames::tagOf(scene.systemLanguage()));
    const std::span<const GuiDraw> lists[2] = {worldLabels_, scene.gui().draws()};
    guiRenderer_.draw(lists, scene.screenSize(), target.size);
    textures_.prepare();
}

DrawTarget Renderer::sceneTarget(const DrawTarget& target, Vec2 sceneSize) {
    const int w = int(sceneSize.x);
    const int h = int(sceneSize.y);
    // scaledSamples_ holds what was asked for, not what was got; comparing the latter would remake
    // the target every frame where the context offers no samples.
    if (!scaled_ || scaled_->width() != w || scaled_->height() != h ||
        scaledSamples_ != target.multisampled) {
        // Multisampled as the target is, where the context offers it.
        scaled_ = std::make_unique<RenderTarget>(
            gl_, w, h, target.multisampled ? RenderTarget::Samples::Multi : RenderTarget::Samples::Single,
            RenderTarget::Depth::Buffer, RenderTarget::Filter::Linear);
        scaledSamples_ = target.multisampled;
    }
    return scaled_->drawTarget();
}
