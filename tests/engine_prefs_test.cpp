/*
 * Runs PrefStore against real files and checks what it reads at open, when changes reach the disk,
 * and what remains when the file is damaged, unreachable, shared or being written by a process
 * that dies. The fixture gives a test its own temporary directory and a cleared log, and the free
 * helpers read back file text, warnings and inode data, so the store is judged by its effects as
 * well as by its own counters. A typical test prepares a file, opens a store, changes and flushes
 * it, then reads the file or opens it again. Cases that need another user, a second process or a
 * sudden death fork a child, which answers through its exit status or the files it leaves.
 */
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/scene/Scene.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact, so a set-aside copy can be compared with the text first
// written. A file that cannot be opened reads as an empty string, just like an empty file, so
// existence needs its own check.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The stream closes on return, so a store opened next sees the full text.
// The directory must already exist, and a failed write is not reported.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The files whose names start with `prefix`, but the store's lock file, which stays beside its file.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    // Directory order is unspecified, so callers check the count first and then take the sole
    // entry or search by content.
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && !name.ends_with(".lock")) found.push_back(entry.path());
    }
    return found;
}

using Values = std::map<std::string, int, std::less<>>;

// A default-constructed value means nothing is at the path. The mode holds the file type as well
// as the permission bits, so an equal mode and inode show that the node was neither replaced nor
// changed in kind.
struct NodeState {
    bool exists = false;
    mode_t mode = 0;
    ino_t inode = 0;
};

NodeState nodeState(const fs::path& path) {
    // lstat looks at the path itself without following a link or opening it, so it cannot block on
    // a FIFO.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {true, st.st_mode, st.st_ino};
}

// Runs `body` in a child process and returns its exit status (or 128 + signal).
template <class F> int inChild(F&& body) {
    // The child works on a copy of the test's memory, so a failed expectation there would not
    // reach the parent's result; only the returned number does. Leaving through _exit keeps the
    // child from going on into the rest of the test run, including the removal of the directory.
    const pid_t pid = ::fork();
    if (pid == 0) {
        Log::setEcho(false);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by SIGKILL, signal 9, gives 137, while a body that returns 11 gives 11.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Collects every warning since the last Log::clear, whatever its source, so a test that counts
// them for one step must clear the log first. The result is a copy and does not grow with later
// log lines.
std::vector<std::string> prefsWarnings() {
    std::vector<std::string> found;
    for (const LogLine& line : Log::lines()) {
        if (line.level == LogLevel::Warning) found.push_back(line.text);
    }
    return found;
}

class PrefsTest : public testing::Test {
protected:
    // The process id separates test runs going on at once, and the counter separates repeats of
    // one test within a process. Removing the directory first clears what an earlier run with the
    // same process id may have left.
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("prefs-" + std::to_string(::getpid()) + "-" + info->name() + "-" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.json";
    }
    // Runs after the test body's locals are destroyed, so a store that saves in its destructor
    // still finds its directory.
    void TearDown() override {
        fs::remove_all(dir);
        Log::clear();
        Log::setEcho(true);
    }

    static inline int counter = 0;
    fs::path dir;
    fs::path file;
};

} // namespace

TEST(PrefsInMemory, ReadsBackWithoutAFile) {
    PrefStore store = PrefStore::inMemory();
    EXPECT_EQ(store.getInt("best"), 0);
    EXPECT_FALSE(store.hasKey("best"));
    store.setInt("best", 120);
    // An absent key also reads as 0, so only hasKey can tell a stored 0 from no value.
    store.setInt("audio", 0);
    EXPECT_EQ(store.getInt("best"), 120);
    EXPECT_TRUE(store.hasKey("audio"));
    EXPECT_EQ(store.values(), (std::map<std::string, int, std::less<>>{{"audio", 0}, {"best", 120}}));
    EXPECT_TRUE(store.path().empty());
    EXPECT_EQ(store.writeCount(), 0);
}

TEST_F(PrefsTest, ChangesReachTheDiskTogetherAtTheFlush) {
    // Neither parent folder exists yet, so the first save has to create both.
    const fs::path nested = dir / "new" / "deeper" / "prefs.json";
    {
        PrefStore store = PrefStore::open(nested.string());
        EXPECT_TRUE(store.values().empty());
        EXPECT_TRUE(store.persistent());
        store.setInt("best", 1200);
        store.setInt("low", INT_MIN);
        store.setInt("high", INT_MAX);
        // Replaces the 1200 that is still pending; the four calls end in one write holding three
        // keys.
        store.setInt("best", 1300);
        EXPECT_FALSE(fs::exists(nested));
        EXPECT_TRUE(store.hasPendingChanges());
        store.flush();
        EXPECT_EQ(store.writeCount(), 1);
        EXPECT_FALSE(store.hasPendingChanges());
        // Left unflushed on purpose: the destructor at the end of this block has to bring 1400 to
        // the disk.
        store.setInt("best", 1400);
        EXPECT_EQ(store.path(), nested.string());
    }
    // The store's end saves what is still pending.
    const nlohmann::json onDisk = nlohmann::json::parse(readText(nested));
    EXPECT_EQ(onDisk, (nlohmann::json{{"best", 1400}, {"high", INT_MAX}, {"low", INT_MIN}}));

    const PrefStore reopened = PrefStore::open(nested.string());
    EXPECT_EQ(reopened.values(), (Values{{"best", 1400}, {"high", INT_MAX}, {"low", INT_MIN}}));
    EXPECT_EQ(reopened.writeCount(), 0);
    EXPECT_TRUE(prefsWarnings().empty());
    EXPECT_TRUE(reopened.notices().empty());
    // The trailing dot leaves out prefs.json itself but matches temporary and set-aside files, so
    // none of those may remain.
    EXPECT_TRUE(filesStartingWith(nested.parent_path(), "prefs.json.").empty());
}

TEST_F(PrefsTest, UnchangedValueCausesNoWrite) {
    PrefStore store = PrefStore::open(file.string());
    store.setInt("lives", 3);
    store.flush();
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    store.setInt("lives", 3);
    store.flush();
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(store.writeCount(), 1);
    // The counter is the store's own account; the inode and modification time confirm it from the
    // file system. Nanoseconds matter because both flushes can fall within the same second.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // Each real save renames a new file into place, so the inode shows it.
    store.setInt("lives", 2);
    store.flush();
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(store.writeCount(), 2);
    EXPECT_NE(after.st_ino, before.st_ino);

    // Setting an absent key to 0 is a change: the key now exists.
    store.setInt("music", 0);
    store.flush();
    EXPECT_EQ(store.writeCount(), 3);
    EXPECT_TRUE(PrefStore::open(file.string()).hasKey("music"));
}

TEST_F(PrefsTest, ValuesBeyondThe32BitRangeSaturate) {
    PrefStore store = PrefStore::inMemory();
    // Widening to 64 bits before the addition avoids int overflow in the test itself. The sum
    // 2147484147 is above INT_MAX and must be stored as 2147483647.
    store.setInt("totalGolds", std::int64_t(INT_MAX) + 500);
    EXPECT_EQ(store.getInt("totalGolds"), INT_MAX);
    store.setInt("low", std::int64_t(INT_MIN) - 1);
    EXPECT_EQ(store.getInt("low"), INT_MIN);
    store.setInt("plain", -7);
    EXPECT_EQ(store.getInt("plain"), -7);
}

TEST_F(PrefsTest, UnreadableFileIsSetAsideWholeWithAWarning) {
    struct Case {
        std::string text;
        const char* problem;
    };
    // The last text is valid JSON, but its 9 leading and 2 closing characters around the padding
    // make it 11 bytes longer than kMaxFileBytes, so size alone must reject it.
    const Case cases[] = {
        {"{\"best\": 12", "invalid JSON"},
        {"", "invalid JSON"},
        {"[1, 2]", "not a JSON object"},
        {"7", "not a JSON object"},
        // Numbers beyond double range are a JSON error of their own kind.
        {"{\"selectedShip\":1,\"totalGolds\":1e400}", "invalid JSON"},
        {"{\"best\": -1e400}", "invalid JSON"},
        {"{\"best\": \"\xff\"}", "invalid JSON"},
        {"{\"best\": " + std::string(PrefStore::kMaxFileBytes, ' ') + "1}", "larger than"},
    };
    for (const Case& c : cases) {
        // The trace is cut short because the oversized case would otherwise flood the failure
        // output.
        SCOPED_TRACE(c.text.substr(0, 60));
        Log::clear();
        writeText(file, c.text);

        PrefStore store = PrefStore::open(file.string());
        EXPECT_TRUE(store.values().empty());
        EXPECT_TRUE(store.persistent());
        // The damaged file is moved, not copied: its name is free again, and its bytes must be
        // found unchanged under the new name.
        EXPECT_FALSE(fs::exists(file));
        const std::vector<fs::path> asides = filesStartingWith(dir, "prefs.json.corrupt-");
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(readText(asides[0]), c.text);

        const std::vector<std::string> logged = prefsWarnings();
        ASSERT_EQ(logged.size(), 1u);
        // The single warning has to tell three things: which file, what was wrong with it, and
        // where its contents went.
        EXPECT_NE(logged[0].find(file.string()), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(c.problem), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(asides[0].string()), std::string::npos) << logged[0];
        EXPECT_EQ(store.notices().size(), 1u);

        store.setInt("best", 5);
        store.flush();
        EXPECT_EQ(PrefStore::open(file.string()).getInt("best"), 5);
        // The next case expects exactly one set-aside file, so this one must be gone before it
        // starts.
        fs::remove(file);
        fs::remove(asides[0]);
    }
}

TEST_F(PrefsTest, BadValueDropsOnlyItsKeyAndKeepsACopyOfTheFile) {
    // Only integers within the int range count: 1.0 is refused although it is whole, and
    // 2147483648 and -2147483649 lie one step outside. A file value out of range is dropped,
    // whereas setInt clamps it.
    const char* const badValues[] = {"\"abc\"",    "1e308",       "1.0", "null",
                                     "2147483648", "-2147483649", "[1]", "{}"};
    for (const char* bad : badValues) {
        SCOPED_TRACE(bad);
        Log::clear();
        // The bad key stands between good ones, so the test also shows that reading goes on after
        // it.
        const std::string text = std::string("{\"selectedShip\": 3, \"totalGolds\": 99999, \"XorY\": ") +
                                 bad + ", \"levelNumber\": 4}";
        writeText(file, text);
        {
            PrefStore store = PrefStore::open(file.string());
            EXPECT_EQ(store.values(),
                      (Values{{"levelNumber", 4}, {"selectedShip", 3}, {"totalGolds", 99999}}));
            EXPECT_TRUE(store.persistent());
            EXPECT_EQ(store.notices().size(), 1u);
            const std::vector<std::string> logged = prefsWarnings();
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_NE(logged[0].find("\"XorY\""), std::string::npos) << logged[0];

            const std::vector<fs::path> copies = filesStartingWith(dir, "prefs.json.corrupt-");
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(readText(copies[0]), text);
            // Opening alone does not rewrite the file; until a flush, the original and its copy
            // hold the same text.
            EXPECT_EQ(readText(file), text);
            // The first flush writes the file without the bad key.
            store.flush();
            // No setInt came before this flush, so the dropped key by itself counts as a change to
            // save.
            EXPECT_EQ(store.writeCount(), 1);
            // Removed so that the check after reopening can show that the cleaned file causes no
            // new copy.
            fs::remove(copies[0]);
        }
        Log::clear();
        const PrefStore reopened = PrefStore::open(file.string());
        EXPECT_EQ(reopened.values(),
                  (Values{{"levelNumber", 4}, {"selectedShip", 3}, {"totalGolds", 99999}}));
        EXPECT_TRUE(prefsWarnings().empty());
        EXPECT_TRUE(filesStartingWith(dir, "prefs.json.corrupt-").empty());
    }
}

TEST_F(PrefsTest, PathThatIsNotARegularFileIsLeftAloneAndTheStoreRunsInMemory) {
    struct Case {
        const char* name;
        // ASSERT macros need a function returning void, and a failure leaves only that function.
        // The later check that the node exists is what stops the test itself.
        std::function<void(const fs::path&)> make;
    };
    // The FIFO has no writer, so a plain blocking open for reading would hang here. Creating the
    // two device nodes needs the privilege to call mknod for devices.
    const Case cases[] = {
        {"directory", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"copy of /dev/null",
         [](const fs::path& p) { ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); }},
        {"copy of /dev/full",
         [](const fs::path& p) { ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        c.make(file);
        const NodeState before = nodeState(file);
        ASSERT_TRUE(before.exists);
        {
            PrefStore store = PrefStore::open(file.string());
            EXPECT_FALSE(store.persistent());
            EXPECT_TRUE(store.values().empty());
            EXPECT_EQ(store.notices().size(), 1u);
            const std::vector<std::string> logged = prefsWarnings();
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_NE(logged[0].find(file.string()), std::string::npos) << logged[0];
            EXPECT_NE(logged[0].find("not a file"), std::string::npos) << logged[0];
            store.setInt("best", 3);
            EXPECT_EQ(store.getInt("best"), 3);
            store.flush();
            EXPECT_EQ(store.writeCount(), 0);
        }
        // Taken after the store is destroyed, so a save attempted by the destructor would show up
        // too.
        const NodeState after = nodeState(file);
        EXPECT_EQ(after.mode, before.mode);
        EXPECT_EQ(after.inode, before.inode);
        EXPECT_TRUE(filesStartingWith(dir, "prefs.json.").empty());
        fs::remove_all(file);
    }
}

TEST_F(PrefsTest, FileThatCannotBeOpenedIsKeptAndTheStoreRunsInMemory) {
    const std::string text = "{\"selectedShip\": 2, \"totalGolds\": 99999}";
    writeText(file, text);
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    // Root may open anything, so the store is opened by an unprivileged child.
    const int status = inChild([&] {
        // Without root, mode 0 already refuses the open, so only root has to switch user. The
        // separate codes tell the parent which step failed: 10 the switch, 11 the store's state,
        // 12 the warning, 13 an unexpected write.
        if (::geteuid() == 0 && ::setuid(65534) != 0) return 10;
        PrefStore store = PrefStore::open(file.string());
        if (store.persistent() || !store.values().empty() || store.notices().size() != 1) return 11;
        const std::vector<std::string> logged = prefsWarnings();
        // The expected text is taken from the system's message for EACCES, because its wording
        // depends on the C library.
        if (logged.size() != 1 ||
            logged[0].find(std::generic_category().message(EACCES)) == std::string::npos)
            return 12;
        store.setInt("selectedShip", 1);
        store.flush();
        return store.writeCount() == 0 ? 0 : 13;
    });
    EXPECT_EQ(status, 0);
    // Readable again, so that the parent can compare the contents even when it is not root.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_EQ(readText(file), text);
    EXPECT_TRUE(filesStartingWith(dir, "prefs.json.").empty());
}

TEST_F(PrefsTest, SymbolicLinkIsFollowedAndStaysALink) {
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path target = elsewhere / "real.json";
    writeText(target, "{\"best\": 4}");
    // A relative target is resolved from the link's own directory, not from the working directory
    // of the test.
    fs::create_symlink("elsewhere/real.json", file);
    {
        PrefStore store = PrefStore::open(file.string());
        EXPECT_EQ(store.getInt("best"), 4);
        store.setInt("best", 5);
    }
    // Renaming a new file onto the link's path would have turned the link into a regular file and
    // left the target at its old value.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(nlohmann::json::parse(readText(target)), (nlohmann::json{{"best", 5}}));

    // A dangling link gets its target created.
    fs::remove(target);
    // The temporary store is destroyed at the end of this statement, and that is what saves the
    // value.
    PrefStore::open(file.string()).setInt("best", 6);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(nlohmann::json::parse(readText(target)), (nlohmann::json{{"best", 6}}));

    // A loop cannot be followed: nothing is touched.
    fs::remove(file);
    // The link names itself, so following it can only end in an error.
    fs::create_symlink("prefs.json", file);
    Log::clear();
    PrefStore looped = PrefStore::open(file.string());
    EXPECT_FALSE(looped.persistent());
    EXPECT_EQ(prefsWarnings().size(), 1u);
    looped.setInt("best", 7);
    looped.flush();
    EXPECT_TRUE(fs::is_symlink(file));
}

// The game changes files in its own folder only: a link out of it is read, never replaced or moved.
TEST_F(PrefsTest, SymbolicLinkOutOfTheFolderIsReadButNeverChanged) {
    // A sibling of the fixture's directory, which TearDown does not remove; the test deletes it at
    // its end.
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
    fs::create_directories(outside);
    const fs::path target = outside / "notes.txt";
    fs::create_directories(dir / "own");
    const fs::path linked = dir / "own" / "prefs.json";
    fs::create_symlink(target, linked);
    // The first text shows that bad contents behind such a link are not set aside, the second that
    // good contents are still read although they will not be saved.
    for (const std::string& text : {std::string("my notes, not JSON"), std::string("{\"best\": 4}")}) {
        SCOPED_TRACE(text);
        writeText(target, text);
        Log::clear();
        {
            PrefStore store = PrefStore::open(linked.string());
            EXPECT_FALSE(store.persistent());
            EXPECT_EQ(store.getInt("best"), text.starts_with("{") ? 4 : 0);
            EXPECT_EQ(store.notices().size(), 1u);
            EXPECT_EQ(prefsWarnings().size(), 1u);
            store.setInt("best", 5);
            store.flush();
        }
        EXPECT_TRUE(fs::is_symlink(linked));
        EXPECT_EQ(readText(target), text);
        // One entry means that no temporary, set-aside or lock file was created next to the target
        // either.
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    }
    fs::remove_all(outside);
}

TEST_F(PrefsTest, SetAsideNeverOverwritesAnEarlierCorruptFile) {
    // Claim the plain names for the next few seconds so the store has to add a counter.
    const std::time_t now = std::time(nullptr);
    std::vector<fs::path> earlier;
    // Set-aside names carry the clock's second. If `now` were 100, the names for 100 to 104 would
    // be taken, and a store opened at 101 would have to use the one ending in 101-1.
    for (std::time_t t = now; t < now + 5; ++t) {
        earlier.push_back(dir / ("prefs.json.corrupt-" + std::to_string(t)));
        writeText(earlier.back(), "earlier");
    }
    writeText(file, "not json");

    PrefStore::open(file.string());

    for (const fs::path& path : earlier)
        EXPECT_EQ(readText(path), "earlier") << path;
    const std::vector<fs::path> asides = filesStartingWith(dir, "prefs.json.corrupt-");
    ASSERT_EQ(asides.size(), earlier.size() + 1);
    // Found by its contents, because neither its place in the listing nor its exact second is
    // known in advance.
    const auto added = std::find_if(asides.begin(), asides.end(),
                                    [](const fs::path& p) { return readText(p) == "not json"; });
    ASSERT_NE(added, asides.end());
    // The store reads the clock itself, a tick or so after `now`: any claimed second, with a counter.
    const std::string name = added->filename().string();
    const bool claimedSecondWithCounter = std::any_of(earlier.begin(), earlier.end(), [&](const fs::path& p) {
        return name == p.filename().string() + "-1";
    });
    EXPECT_TRUE(claimedSecondWithCounter) << name;
}

TEST_F(PrefsTest, TempFilesOfEndedProcessesAreRemovedAtOpen) {
    {
        PrefStore store = PrefStore::open(file.string());
        store.setInt("best", 700);
        store.setInt("lives", 3);
    }
    const std::string saved = readText(file);
    // A process that was killed after writing part of its next save, before the rename.
    const pid_t ended = ::fork();
    // The child ends at once and is then reaped, which leaves a process id that no longer belongs
    // to a running process.
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const fs::path stray = dir / ("prefs.json.tmp-" + std::to_string(ended) + "-a1b2c3");
    writeText(stray, "{\n  \"best\": 9");
    // One that is still running (this test's parent) may be writing its own.
    const fs::path live = dir / ("prefs.json.tmp-" + std::to_string(::getppid()) + "-d4e5f6");
    writeText(live, "{}");
    // Names of no process of ours are someone else's files.
    std::vector<fs::path> foreign;
    // Each name breaks the pattern of process id, dash, suffix in its own way: a number too large
    // for a process id, no number, letters in the number, zero, and no suffix.
    for (const char* name : {"prefs.json.tmp-123456789012345678901-x", "prefs.json.tmp--x",
                             "prefs.json.tmp-12ab-x", "prefs.json.tmp-0-x", "prefs.json.tmp-77"}) {
        foreign.push_back(dir / name);
        writeText(foreign.back(), "theirs");
    }

    PrefStore store = PrefStore::open(file.string());
    EXPECT_EQ(store.values(), (Values{{"best", 700}, {"lives", 3}}));
    // The half-written temporary holds another value for "best", so unchanged contents show that
    // it was neither read nor renamed into place.
    EXPECT_EQ(readText(file), saved);
    EXPECT_TRUE(prefsWarnings().empty());
    EXPECT_FALSE(fs::exists(stray));
    EXPECT_TRUE(fs::exists(live));
    for (const fs::path& path : foreign)
        EXPECT_EQ(readText(path), "theirs") << path;
    EXPECT_TRUE(filesStartingWith(dir, "prefs.json.corrupt-").empty());
}

// Two instances of the game on one progress file: the first owns it and saves every bank; the second
// plays on what it read, says so, and never overwrites the first one's gold.
TEST_F(PrefsTest, ASecondInstanceOnTheSameFileNeverOverwritesTheFirst) {
    constexpr int kBanks = 100;
    writeText(file, "{\"totalGolds\": 1000}");
    // Two pipes fix the order. Through `ready` the first instance says that it has opened the
    // file; through `done` the parent lets it end, which happens only after the second has
    // finished.
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    // Each round reads, adds 10 and saves, so a single overwritten or lost save would change the
    // final total.
    auto bank = [&](PrefStore& store) {
        for (int i = 0; i < kBanks; ++i) {
            store.setInt("totalGolds", store.getInt("totalGolds") + 10);
            store.flush();
        }
    };
    const pid_t first = ::fork();
    if (first == 0) {
        Log::setEcho(false);
        PrefStore store = PrefStore::open(file.string());
        const char go = 1;
        char wait = 0;
        const bool told = ::write(ready[1], &go, 1) == 1;
        bank(store);
        // Blocks until the parent writes, which keeps the first store open for the whole life of
        // the second.
        const bool heard = ::read(done[0], &wait, 1) == 1;
        ::_exit(told && heard && store.persistent() && store.writeCount() == kBanks ? 0 : 1);
    }
    char got = 0;
    ASSERT_EQ(::read(ready[0], &got, 1), 1);
    const pid_t second = ::fork();
    if (second == 0) {
        Log::setEcho(false);
        PrefStore store = PrefStore::open(file.string());
        const bool warned =
            store.notices().size() == 1 && store.notices()[0].find("already open") != std::string::npos;
        // The first instance may have banked any number of times by now, so the second can read
        // anything from 1000 to 2000.
        const bool readIt = store.getInt("totalGolds") >= 1000;
        bank(store);
        ::_exit(!store.persistent() && warned && readIt && store.writeCount() == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second instance saved or said nothing";
    const char go = 1;
    ASSERT_EQ(::write(done[1], &go, 1), 1);
    ::waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first instance lost a save";
    for (const int fd : {ready[0], ready[1], done[0], done[1]})
        ::close(fd);
    // 1000 + 10 * 100 = 2000: all of the first instance's rounds and none of the second's.
    EXPECT_EQ(nlohmann::json::parse(readText(file)), (nlohmann::json{{"totalGolds", 1000 + 10 * kBanks}}));
    // Once the owner has ended, the next instance owns the file.
    PrefStore next = PrefStore::open(file.string());
    // The first child left through _exit without destroying its store, so ownership must have
    // ended with the process itself.
    EXPECT_TRUE(next.persistent());
    EXPECT_TRUE(next.notices().empty());
    EXPECT_TRUE(filesStartingWith(dir, "prefs.json.tmp").empty());
}

// A player's run killed at any moment leaves either a save or none, never part of one.
TEST_F(PrefsTest, KilledWhileSavingLeavesAWholeSaveEachTime) {
    const char* const keys[] = {"selectedShip", "totalGolds", "shipNumber", "levelNumber"};
    // The fixed seed repeats the same delays in every run, but where a kill lands still depends on
    // scheduling.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    int killedMidSave = 0;
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const pid_t pid = ::fork();
        if (pid == 0) {
            Log::setEcho(false);
            PrefStore store = PrefStore::open(file.string());
            // Only the kill ends this loop. All four keys get the same number before each flush,
            // so a file with differing values would be a mix of two saves.
            for (int i = 1;; ++i) {
                for (const char* key : keys)
                    store.setInt(key, i);
                store.flush();
            }
        }
        ::usleep(useconds_t(delayUs(rng)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // A temporary file left behind means the child died between creating it and renaming it.
        // This must be counted before the store is reopened, since opening removes such files.
        if (!filesStartingWith(dir, "prefs.json.tmp-").empty()) ++killedMidSave;

        // A short delay can kill the child before its first save, and then having no file is a
        // correct outcome.
        if (fs::exists(file)) {
            const nlohmann::json saved = nlohmann::json::parse(readText(file));
            ASSERT_EQ(saved.size(), 4u) << saved;
            for (const char* key : keys)
                EXPECT_EQ(saved.at(key), saved.at("selectedShip")) << saved;
        }
        const PrefStore reopened = PrefStore::open(file.string());
        EXPECT_TRUE(prefsWarnings().empty());
        EXPECT_TRUE(filesStartingWith(dir, "prefs.json.tmp-").empty());
    }
    // Otherwise the trials never tested a kill inside a save.
    EXPECT_GT(killedMidSave, 0);
}

TEST_F(PrefsTest, UnwritableLocationKeepsValuesInMemoryAndWarnsOncePerError) {
    // A regular file where the directory should be: no save can succeed, even as root.
    const fs::path blocker = dir / "blocker";
    writeText(blocker, "");
    const fs::path blocked = blocker / "prefs.json";

    PrefStore store = PrefStore::open(blocked.string());
    EXPECT_TRUE(store.values().empty());
    // At open the unusable path looks like a first start without a file; the warning comes only
    // with the first failed save.
    EXPECT_TRUE(prefsWarnings().empty());
    store.setInt("best", 10);
    store.flush();
    store.setInt("best", 11);
    store.flush();
    store.setInt("lives", 2);
    store.flush();
    EXPECT_EQ(store.getInt("best"), 11);
    EXPECT_EQ(store.getInt("lives"), 2);
    EXPECT_EQ(store.writeCount(), 0);
    std::vector<std::string> logged = prefsWarnings();
    // Three flushes failed for the same reason, and only the first is reported.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(blocked.string()), std::string::npos) << logged[0];

    // Later saves keep trying: once the directory can exist, they succeed with every value.
    fs::remove(blocker);
    store.setInt("lives", 1);
    store.flush();
    // Failed attempts are not counted, so the first save that succeeds makes this 1. It also
    // writes "best", which was last set while saving was impossible.
    EXPECT_EQ(store.writeCount(), 1);
    EXPECT_EQ(PrefStore::open(blocked.string()).values(), (Values{{"best", 11}, {"lives", 1}}));

    // A different failure is reported too, and leaves no temp file behind.
    fs::remove(blocked);
    // A directory now has the file's name, so a finished temporary file cannot be renamed over it.
    // This fails at a later step than before and therefore gives a different message.
    fs::create_directories(blocked / "in-the-way");
    store.setInt("lives", 0);
    store.flush();
    logged = prefsWarnings();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[1].find(blocked.string()), std::string::npos) << logged[1];
    EXPECT_NE(logged[1], logged[0]);
    EXPECT_TRUE(filesStartingWith(blocker, "prefs.json.tmp").empty());
    EXPECT_EQ(store.getInt("lives"), 0);
}

TEST_F(PrefsTest, StartupProblemsAreShownToThePlayerForAWhile) {
    // The text value for "totalGolds" is dropped at open, which creates the notice the player
    // should see, while "selectedShip" stays usable.
    writeText(file, "{\"selectedShip\": 2, \"totalGolds\": \"lots\"}");
    Scene scene(PROSPECTOR_SOURCE_DIR, PrefStore::open(file.string()));
    std::string error;
    ASSERT_TRUE(scene.loadSceneText(R"({"scene": "entrance", "objects": []})", "test.json", &error)) << error;
    // Looks at the scene's draws anew on each call, so it has to follow the frame whose labels are
    // to be counted.
    auto noticesDrawn = [&] {
        return std::count_if(scene.gui().draws().begin(), scene.gui().draws().end(), [](const GuiDraw& d) {
            return d.kind == GuiDrawKind::Label && d.text.find("saved progress") != std::string::npos;
        });
    };
    scene.runFrame(0.5f);
    EXPECT_EQ(noticesDrawn(), 1);
    EXPECT_EQ(scene.prefs().getInt("selectedShip"), 2);
    // Twenty more half-second frames bring the scene to 10.5 seconds, by which time the notice
    // must be gone.
    for (int i = 0; i < 20; ++i)
        scene.runFrame(0.5f);
    EXPECT_EQ(noticesDrawn(), 0);
}
