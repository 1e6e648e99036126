// WindowPlatform::get of a desktop executable: the window lives in a module beside the executable (a
// build tree) or in the library folder the build installs it to, loaded at the first call. A headless
// run never calls it, so it loads none of the window's libraries.
#include <dlfcn.h>

#include <string>

#include "engine/app/WindowPlatform.h"
#include "engine/core/System.h"

namespace {

using Entry = const WindowPlatform* (*)();

const WindowPlatform* load(std::string& why) {
    const std::string folder = System::executableFolder();
    for (const char* place : {"", PROSPECTOR_MODULE_DIR "/"}) {
        const std::string path = folder + place + PROSPECTOR_WINDOW_MODULE;
        void* const module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            why += (why.empty() ? "" : "; ") + std::string(::dlerror());
            continue;
        }
        if (const auto entry = reinterpret_cast<Entry>(::dlsym(module, "prospectorWindowPlatform")))
            return entry();
        why = path + ": no window platform in it";
        ::dlclose(module);
        return nullptr;
    }
    return nullptr;
}

} // namespace

const WindowPlatform* WindowPlatform::get(std::string& why) {
    static std::string error;
    static const WindowPlatform* const platform = load(error);
    why = error;
    return platform;
}
