#pragma once
// Draws one frame of a scene into a framebuffer: the 3D scene from the main camera with its
// world-space text labels, then the frame's GUI draw list over it. Rendering follows the frame
// (Scene::runFrame): what it draws is the scene as the frame left it.
#include <vector>

#include "engine/core/Math.h"
#include "engine/gui/GuiDraw.h"
#include "engine/render/DrawTarget.h"
#include "engine/render/GuiRenderer.h"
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
    void drawFrame(Scene& scene, const DrawTarget& target);

private:
    TextureCache textures_;
    SceneRenderer sceneRenderer_;
    GuiRenderer guiRenderer_;
    // The frame's world-space labels, kept between frames.
    std::vector<GuiDraw> worldLabels_;
};
