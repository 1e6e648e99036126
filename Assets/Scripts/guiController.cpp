#include "guiController.h"

REGISTER_SCRIPT(guiController);

void guiController::AddGold() {
    ++goldNumber;
}
