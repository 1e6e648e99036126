#pragma once
#include "engine/scene/Script.h"

// At scene start, scales its object to the main camera's view at `distance` less half of `goDepth`
// in front of the camera: x and y span the view from its top-right to its bottom-left corner (so a
// flat backdrop is flipped on both axes and fills the view), z is that depth. A resized screen fits
// it to the new view at the same depth.
class scaleObject : public Script {
    SCRIPT_CLASS(scaleObject)

public:
    float distance = 10.0f;
    float goDepth = 6.0f;

private:
    Vec3 v3ViewPort{0.0f};
    Vec3 v3BottomLeft{0.0f};
    Vec3 v3TopRight{0.0f};
    // The view's half extents at unit depth when the scale was last fitted; zero before the scene start.
    Vec2 fittedExtent{0.0f};

public:
    static void describe(FieldTable<scaleObject>& t) {
        t.field("distance", &scaleObject::distance)
            .field("goDepth", &scaleObject::goDepth)
            .readOnly("v3ViewPort", &scaleObject::v3ViewPort)
            .readOnly("v3BottomLeft", &scaleObject::v3BottomLeft)
            .readOnly("v3TopRight", &scaleObject::v3TopRight)
            .message("OnScreenResized", &scaleObject::fitToNewScreen);
    }

    void sceneStart() override;

private:
    void fitToNewScreen();
};
