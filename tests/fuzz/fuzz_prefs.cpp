// A preference file from the fuzzer. A file the store rejects must be set aside whole (or left where
// it is); a file it accepts must read back equal after a save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so that comparisons with the fuzzer's input are byte for byte.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Aborting makes the fuzzer record the current input as a crash; the message on stderr tells which
// rule was broken.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_prefs: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every iteration saves with fsync: memory-backed /dev/shm makes that cheap where it exists.
    static const fs::path dir =
        (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
        ("fuzz-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";
    const std::string original(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << original;

    Log::setEcho(false);
    Log::clear();
    std::map<std::string, int, std::less<>> expected;
    {
        PrefStore store = PrefStore::open(file.string());
        check(store.persistent(), "a regular file in a writable folder is used");
        int copies = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            if (!e.path().filename().string().starts_with("prefs.json.corrupt-")) continue;
            ++copies;
            check(readText(e.path()) == original, "the file set aside (or copied) is the original, whole");
        }
        check(copies <= 1, "at most one copy of the original");
        check(copies == 1 || readText(file) == original, "an accepted file is not touched by opening it");
        check((copies == 0) == store.notices().empty(), "every rejected file gets a notice");

        expected = store.values();
        expected["fuzzSaved"] = 1;
        store.setInt("fuzzSaved", 1);
        store.flush();
        check(store.writeCount() == 1, "the save reached the disk");
    }
    {
        // Opened again once the first store has let the file go (it owns the file while it is open).
        const PrefStore reopened = PrefStore::open(file.string());
        check(reopened.values() == expected, "a saved store reads back equal");
        check(reopened.notices().empty(), "a saved file is clean");
    }
    fs::remove_all(dir);
    return 0;
}
