/*
 * Shows the options as a scene of their own: the background first, the panel over it, then
 * "entrance" once draw() returns true.
 */
#include "OptionsMenu.h"

#include "MenuGui.h"
#include "engine/gui/Gui.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(OptionsMenu);

void OptionsMenu::sceneStart() {
    panel_.open(scene());
}

void OptionsMenu::guiPass() {
    gui().drawTexture(Rect{0, 0, float(gui().screenWidth()), float(gui().screenHeight())},
                      &requireTexture(backGround, "backGround"));
    if (panel_.draw(scene(), look())) scene().loadScene("entrance");
}
