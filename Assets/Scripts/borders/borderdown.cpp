/*
 * Wraps along z with a negative inset: upBorder at 100 gives 80.
 */
#include "borders/borderdown.h"

#include "borders/EdgeWrap.h"

REGISTER_SCRIPT(borderdown);

void borderdown::triggerEntered(SceneObject& other) {
    wrapShipAcross(other, upBorder, EdgeAxis::Z, -kWrapInset);
}
