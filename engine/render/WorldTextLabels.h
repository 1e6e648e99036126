#pragma once
// World-space text: every object's text3d label as a GUI text draw at the point where the main camera
// sees the object, facing the camera, its letters `size` world units tall at that distance. The GUI
// text path draws them (same fonts, shaping and fallback), under the frame's own GUI.
#include <vector>

#include "engine/gui/GuiDraw.h"

class Scene;

class WorldTextLabels {
public:
    // The largest letter height drawn, in screen pixels; nearer labels stop growing there.
    static constexpr int kMaxPixelSize = 256;

    // Fills `out` (cleared first) with the labels the main camera sees, in the scene's screen pixels.
    // Labels behind the camera, nearer than its near plane or with empty text are left out; without a
    // main camera there are none.
    static void collect(const Scene& scene, std::vector<GuiDraw>& out);
};
