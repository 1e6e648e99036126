#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Texture.h"
#include "engine/scene/Script.h"

// Decides which accelerometer axis steers. The player tilts the device (or holds the arrow keys) to
// move the ship sideways; at each counted hit on the ship's trigger, every axis near level votes. The
// majority is stored under "XorY" (1 for x, 2 for y), a tie starts the scene again, and four seconds
// after the decision the main menu loads. A device without a tilt sensor is told so, counts no hits
// and decides nothing; "Main" leads out.
class caliration : public Script {
    SCRIPT_CLASS(caliration)

public:
    const Texture* background = nullptr;
    GuiStyle* calibrateStyle = nullptr;
    Ref<SceneObject> target;
    TemplateRef explosion;
    const AudioClip* ExpSound = nullptr;
    GuiStyle* btnStyle = nullptr;

private:
    // Hits still to come; the first of four only warms up, the next three count.
    int timesHitLeft = 4;

public:
    // Vote total: +1 for each x-axis vote, -1 for each y-axis vote.
    int XorY = 0;

private:
    bool notCalibrated = true;
    float cBtnsWidth = 0.0f;
    float cBtnHeight = 0.0f;
    float cSpaces = 0.0f;
    bool leaving = false;

public:
    static void describe(FieldTable<caliration>& t);

    // Waits four seconds, then loads the main menu.
    Routine loadMain();

    void sceneStart() override;
    void frameStep() override;
    void triggerEntered(SceneObject& other) override;
    void guiPass() override;

private:
    // The button sizes and the font sizes, from the screen size.
    void setSizes();
    void moveBy(float dx);
    void decide();
};
