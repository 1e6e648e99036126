/*
 * Draws the help screen one page at a time and lets the player turn the pages or go back to the
 * entrance scene. The layout sizes are computed when the scene starts; after that each GUI pass
 * rebuilds the page list, draws the background and the chosen page, then reads the two buttons.
 * The page index carries over from pass to pass while the list under it may change length, so it
 * is brought back into range before use. A turn of the page shows in the next pass.
 */
#include "HowToPlay.h"

#include <string>

#include "MenuGui.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(HowToPlay);

namespace {

constexpr const char* kShoot = "Shoot the asteroids and drones, fly through the gold they scatter.";
constexpr const char* kHud = "Targets left, gold, lives and clock: a level lasts one minute.";

// A picture of `aspect` (width over height) as large as fits in `area`, centred.
Rect fitted(const Rect& area, float aspect) {
    // Whichever side of the area is tighter decides the width. In an area of 1600 by 800 with
    // aspect 1.5, the height allows 1200, so the picture is 1200 by 800 and starts 200 from the
    // left edge.
    const float width = std::min(area.width, area.height * aspect);
    const float height = width / aspect;
    return Rect{area.x + 0.5f * (area.width - width), area.y + 0.5f * (area.height - height), width, height};
}

} // namespace

void HowToPlay::sceneStart() {
    setSizes();
    page = 0;
    temp = pages().front().picture;
}

// Also bound to the OnScreenResized message in describe, so the margins, buttons and fonts follow
// a change of screen size without restarting the scene.
void HowToPlay::setSizes() {
    const int w = int(scene().screenSize().x);
    cSpaces = 0.01875f * float(w);
    cBtnsWidth = 0.25f * float(w);
    cBtnHeight = 0.1f * float(int(scene().screenSize().y));
    requireStyle(btnStyle, "btnStyle").fontSize = fontSizeFor(0.05f, scene().screenSize());
    requireStyle(textStyle, "textStyle").fontSize = fontSizeFor(0.026f, scene().screenSize());
}

std::vector<HowToPlay::Page> HowToPlay::pages() const {
    const Platform platform = scene().platform();
    // A finger seen later can turn this true while the screen is open, which is one reason the
    // list is built afresh instead of being stored.
    const bool touchScreen =
        platform == Platform::Android || platform == Platform::Web || input().fingerSeen();
    std::vector<Page> shown;
    if (touchScreen)
        shown.push_back({howTo1,
                         {"Tilt the device to steer; calibrate it from the main menu.",
                          "Or steer with the stick, thrust and fire with the buttons.", kShoot}});
    if (isPC && platform != Platform::Android)
        shown.push_back(
            {howToPc, {"Left and Right turn the ship, Up thrusts, Down brakes, Space fires.", kShoot, kHud}});
    if (input().gamepadCount() > 0)
        shown.push_back(
            {howToPc, {"The left stick or the d-pad turns the ship, B thrusts, A fires.", kShoot, kHud}});
    // Added without any condition, so the list is never empty; front() in sceneStart and the
    // modulo in guiPass both depend on that.
    shown.push_back({howTo2, {kHud, "Ramming a rock costs a life; so do three hunter shots.", ""}});
    return shown;
}

void HowToPlay::guiPass() {
    const float w = float(gui().screenWidth());
    const float h = float(gui().screenHeight());
    GuiStyle& style = requireStyle(btnStyle, "btnStyle");
    const std::vector<Page> all = pages();
    // The list can shrink between passes, for example when a gamepad is unplugged: index 2 with
    // two pages left becomes 0 instead of reading past the end.
    page = page % int(all.size());
    temp = all[size_t(page)].picture;

    gui().drawTexture(Rect{0, 0, w, h}, &requireTexture(backGround, "backGround"));
    drawPage(all[size_t(page)]);
    if (gui().button(Rect{cSpaces, h - cBtnHeight, cBtnsWidth, cBtnHeight}, " " + loc("Main"), &style) ||
        gui().takeBack())
        scene().loadScene("entrance");
    // The forward action is the next page, which comes round to the first after the last.
    style.alignment = TextAnchor::MiddleRight;
    gui().setDefaultFocus();
    if (gui().button(Rect{w - (cSpaces + cBtnsWidth), h - cBtnHeight, cBtnsWidth, cBtnHeight},
                     "  " + loc("Next"), &style))
        page = (page + 1) % int(all.size());
    // The style is shared through the pointer, so the alignment is put back for "Main" and the
    // title in the next pass.
    style.alignment = TextAnchor::MiddleCenter;
}

// The title over the page; the picture keeps its shape. Held sideways the captions stand in the picture's
// empty right part, held upright under it.
void HowToPlay::drawPage(const Page& shown) {
    const float w = float(gui().screenWidth());
    const float h = float(gui().screenHeight());
    GuiStyle& text = requireStyle(textStyle, "textStyle");
    // The title in the buttons' letters, without their picture.
    GuiStyle title = requireStyle(btnStyle, "btnStyle");
    // Changed on a copy, so the buttons keep their background.
    title.normalBackground = nullptr;
    title.alignment = TextAnchor::MiddleCenter;
    gui().label(Rect{0, 0, w, 0.12f * h}, loc("How To Play?"), &title);
    const Texture& picture = requireTexture(shown.picture, "howTo1, howTo2 or howToPc");
    // A picture without height would divide by zero here; 16:9 stands in for its shape.
    const float aspect = picture.height > 0 ? float(picture.width) / float(picture.height) : 16.0f / 9.0f;
    const bool upright = h > w;
    // Held upright, the area already has the picture's shape, so it fills the full width; held
    // sideways, it is what remains between the title and the buttons.
    const Rect area =
        upright ? Rect{0, 0.12f * h, w, w / aspect} : Rect{0, 0.1f * h, w, h - 0.1f * h - cBtnHeight};
    const Rect pictureRect = fitted(area, aspect);
    gui().drawTexture(pictureRect, &picture);
    for (int k = 0; k < 3; ++k) {
        const char* const id = shown.captions[size_t(k)];
        // An empty caption is skipped but keeps its slot, because both the row and the printed
        // number come from k.
        if (*id == '\0') continue;
        const Rect line = upright ? Rect{0.05f * w, pictureRect.y + pictureRect.height + float(k) * 0.12f * h,
                                         0.9f * w, 0.11f * h}
                                  : Rect{pictureRect.x + 0.59f * pictureRect.width,
                                         pictureRect.y + (0.2f + 0.2f * float(k)) * pictureRect.height,
                                         0.38f * pictureRect.width, 0.18f * pictureRect.height};
        gui().label(line, std::to_string(k + 1) + "  " + loc(id), &text);
    }
}
