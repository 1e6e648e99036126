/*
 * Wraps along x with a negative inset: rightBorder at 50 gives 30.
 */
#include "borders/borderleft.h"

#include "borders/EdgeWrap.h"

REGISTER_SCRIPT(borderleft);

void borderleft::triggerEntered(SceneObject& other) {
    wrapShipAcross(other, rightBorder, EdgeAxis::X, -kWrapInset);
}
