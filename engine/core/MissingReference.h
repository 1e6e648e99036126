#pragma once
#include <stdexcept>
#include <string>

// Thrown when a reference that holds nothing (never set, or to a destroyed object) is used.
// The engine's callback guard ends the current callback and logs it.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error("missing reference: " + what) {}
};
