#pragma once
// The platform the game runs on. The numbers are fixed ids that game code may compare with
// (Android is 11); the names are what the command line and dumps use.
#include <optional>
#include <string_view>

enum class Platform : int {
    MacDesktop = 1,
    WindowsDesktop = 2,
    Android = 11,
    LinuxDesktop = 13,
    Web = 17,
};

// A desktop computer's own program (not a phone, nor a page in a browser): windows, keys and a mouse.
constexpr bool isDesktop(Platform platform) {
    return platform == Platform::MacDesktop || platform == Platform::WindowsDesktop ||
           platform == Platform::LinuxDesktop;
}
// "macos", "windows", "android", "linux", "web".
const char* platformName(Platform platform);
std::optional<Platform> parsePlatformName(std::string_view name);
