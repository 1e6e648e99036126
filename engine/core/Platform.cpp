/*
 * Converts platforms to text names and back, both through one table, so the two directions agree.
 */
#include "engine/core/Platform.h"

namespace {
struct Named {
    Platform platform;
    const char* name;
};
constexpr Named kNames[] = {
    {Platform::MacDesktop, "macos"}, {Platform::WindowsDesktop, "windows"},
    {Platform::Android, "android"},  {Platform::LinuxDesktop, "linux"},
    {Platform::Web, "web"},
};
} // namespace

const char* platformName(Platform platform) {
    for (const Named& n : kNames)
        if (n.platform == platform) return n.name;
    return "unknown";
}

// The match is exact: "android" is found, "Android" gives nothing.
std::optional<Platform> parsePlatformName(std::string_view name) {
    for (const Named& n : kNames)
        if (name == n.name) return n.platform;
    return std::nullopt;
}
