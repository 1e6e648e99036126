#include "engine/render/WorldTextLabels.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/CameraProjection.h"
#include "engine/scene/Scene.h"

void WorldTextLabels::collect(const Scene& scene, std::vector<GuiDraw>& out) {
    out.clear();
    const SceneObject* const camera = scene.mainCamera();
    if (camera == nullptr) return;
    const CameraProjection view(*camera, scene.screenSize());
    const float nearPlane = camera->camera->nearPlane;
    const Vec2 screen = scene.screenSize();
    for (const SceneObject* o : scene.objects()) {
        if (!o->text3d || o->text3d->text.empty()) continue;
        const Vec3 at = view.worldToViewport(o->position());
        if (at.z < nearPlane) continue;
        const int pixels =
            std::clamp(int(std::lround(o->text3d->size * view.pixelsPerUnitAt(at.z))), 1, kMaxPixelSize);
        const Vec2 centre(at.x * screen.x, (1.0f - at.y) * screen.y);
        GuiDraw& d = out.emplace_back();
        d.kind = GuiDrawKind::Label;
        // Wide enough for a line of text across the screen and twice the letter height, centred on the
        // object, so the glyph clipping of GUI text never cuts a label.
        d.rect = Rect{centre.x - screen.x, centre.y - float(pixels), 2.0f * screen.x, 2.0f * float(pixels)};
        d.text = o->text3d->text;
        d.fontSize = pixels;
        d.alignment = TextAnchor::MiddleCenter;
        const Vec4& c = o->text3d->color;
        d.textColor = Color{c.r, c.g, c.b, c.a};
    }
}
