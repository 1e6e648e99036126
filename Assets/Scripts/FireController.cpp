/*
 * Finds the selected ship once, then drives it until its game is over.
 */
#include "FireController.h"

REGISTER_SCRIPT(FireController);

void FireController::sceneStart() {
    shipScript = Ship::findSelected(scene());
}

void FireController::frameStep() {
    // Despite its name, this flag gates thrust too.
    if (!fire) return;
    if (fireButton && !shipScript->isGameOver) shipScript->Fire();
    if (speedButton && !shipScript->isGameOver) shipScript->SpeedUp();
}
