#include "engine/app/UserFolders.h"

#include <cstdlib>

#if defined(__linux__) && !defined(__ANDROID__)
namespace {

std::optional<std::string> absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::string(value);
}

} // namespace

std::optional<std::string> UserFolders::resolve(const char* variable, const char* underHome) {
    if (std::optional<std::string> set = absoluteVariable(variable)) return set;
    if (std::optional<std::string> home = absoluteVariable("HOME")) return *home + "/" + underHome;
    return std::nullopt;
}
#else
std::optional<std::string> UserFolders::resolve(const char*, const char*) {
    return std::nullopt;
}
#endif

std::optional<std::string> UserFolders::configHome() {
    return resolve("XDG_CONFIG_HOME", ".config");
}
