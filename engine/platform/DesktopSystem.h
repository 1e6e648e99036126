#pragma once
// The system of a desktop (Linux and other POSIX systems), in plain C++ and POSIX: a headless run
// needs nothing else, so it loads no window system. Files are read from folders, the per-user folders
// follow the XDG base directory rules (engine/app/UserFolders), log lines go to stderr as
// "[level] text", and the player's languages come from LANG and LANGUAGE.
#include <vector>

#include "engine/core/System.h"

class DesktopSystem {
public:
    // The preferred locales that LANG and then LANGUAGE's colon-separated list name (either may be
    // null): each without its encoding (".UTF-8") or modifier ("@euro"), the "C" locale left out.
    static std::vector<SystemLocale> localesFrom(const char* lang, const char* language);
};
