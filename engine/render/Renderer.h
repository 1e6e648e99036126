#pragma once
// Draws one frame of a scene into a framebuffer: the 3D scene from the main camera with its
// world-space text labels, then the frame's GUI draw list over it. The 3D scene may be drawn at fewer
// pixels than the framebuffer has and stretched over it (smoothly); the labels and the GUI are drawn at
// the framebuffer's own pixels. Rendering follows the frame
// (Scene::runFrame): what it draws is the scene as the frame left it.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gui/GuiDraw.h"
#include "engine/render/DrawTarget.h"
#include "engine/render/GuiRenderer.h"
#include "engine/render/ImageProgram.h"
#include "engine/render/PictureCopy.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureCache.h"

class AssetLibrary;
class Scene;

class Renderer {
public:
    // Throws std::runtime_error when a shader does not build. The textures come from `ahead` where it has
    // them (TextureCache::decodeAhead); without it, the library's are decoded ahead from now.
    Renderer(const GlApi& gl, const AssetLibrary& assets, TextureCache::Decodings ahead);
    Renderer(const GlApi& gl, const AssetLibrary& assets);

    // Into `target` (bound here); GUI rects are in the scene's screen pixels and are scaled onto it.
    // The 3D scene is drawn at `sceneSize` pixels, the target's size unless given.
    void drawFrame(Scene& scene, const DrawTarget& target) { drawFrame(scene, target, target.size); }
    void drawFrame(Scene& scene, const DrawTarget& target, Vec2 sceneSize);

private:
    // Where the 3D scene goes when it is drawn at fewer pixels than the target: the target's size for
    // `sceneSize`, made again when either changes.
    DrawTarget sceneTarget(const DrawTarget& target, Vec2 sceneSize);

    const GlApi& gl_;
    TextureCache textures_;
    PictureCopy pictureCopy_;
    ImageProgram images_;
    SceneRenderer sceneRenderer_;
    std::unique_ptr<RenderTarget> scaled_;
    bool scaledSamples_ = false; // whether scaled_ was asked for with several samples
    GuiRenderer guiRenderer_;
    // The frame's world-space labels, kept between frames.
    std::vector<GuiDraw> worldLabels_;
};
