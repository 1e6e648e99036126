/*
 * Wraps along z with a positive inset: downBorder at -100 gives -80.
 */
#include "borders/borderup.h"

#include "borders/EdgeWrap.h"

REGISTER_SCRIPT(borderup);

void borderup::triggerEntered(SceneObject& other) {
    wrapShipAcross(other, downBorder, EdgeAxis::Z, kWrapInset);
}
