/*
 * Wraps along x with a positive inset: leftBorder at -50 gives -30.
 */
#include "borders/borderright.h"

#include "borders/EdgeWrap.h"

REGISTER_SCRIPT(borderright);

void borderright::triggerEntered(SceneObject& other) {
    wrapShipAcross(other, leftBorder, EdgeAxis::X, kWrapInset);
}
