#pragma once
// The whole state of a scene as one JSON object, for black-box tests and debugging.
// Keys are part of the test contract: extend, never rename.
#include <nlohmann/json_fwd.hpp>

class Scene;

class StateDump {
public:
    static nlohmann::json make(Scene& scene);
};
