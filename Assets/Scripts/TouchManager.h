#pragma once
#include <vector>

#include "TouchLogic.h"

// Keeps the touch indices that other TouchLogic scripts follow on their fingers: the platform's touch
// list closes up behind a touch that ends, so every watched index above the ending one moves down.
class TouchManager : public TouchLogic {
    SCRIPT_CLASS(TouchManager)

public:
    std::vector<Ref<TouchLogic>> touches2manage;

    static void describe(FieldTable<TouchManager>& t) {
        t.inherit<TouchLogic>()
            .field("touches2manage", &TouchManager::touches2manage)
            .message("OnTouchEndedAnywhere", &TouchManager::OnTouchEndedAnywhere);
    }

    void OnTouchEndedAnywhere();
};
