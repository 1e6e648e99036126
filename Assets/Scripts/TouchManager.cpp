#include "TouchManager.h"

REGISTER_SCRIPT(TouchManager);

// An idle script at kNoTouch goes down as well: the test is on the index alone.
void TouchManager::OnTouchEndedAnywhere() {
    for (const Ref<TouchLogic>& managed : touches2manage)
        if (currTouch < managed->touch2Watch) --managed->touch2Watch;
}
