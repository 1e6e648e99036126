// WindowPlatform::get where the platform's window is linked into the program (a browser's page, the
// tests and benchmarks).
#include "engine/app/WindowPlatform.h"

const WindowPlatform* WindowPlatform::get(std::string&) {
    return prospectorWindowPlatform();
}
