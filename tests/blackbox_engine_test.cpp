/*
 * Runs the built game as a user would and judges it by its exit status, its error text and the
 * JSON dump that "--dump -" puts on standard output. Apart from the signal test, the tests go
 * through runProspector, which hands back status, out and err once the run is over. Status 2 is
 * expected for a bad option or input script, and status 1 when the options are well formed but the
 * run cannot be carried out. The signal test forks and executes the binary itself, because it
 * needs the process id while the game is still running.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "RunProspector.h"
#include "engine/input/InputScript.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Json = nlohmann::json;

TEST(BlackBoxEngine, HeadlessRunPrintsTheWholeStateAsJson) {
    // Frames count from zero, so ten frames end with frame 9, while the clock has advanced ten
    // times: 10 x 0.02 s = 0.2 s.
    const ProspectorRun run = runProspector({"--headless", "--data", PROSPECTOR_FIXTURES, "--scene", "plain",
                                             "--frames", "10", "--dt", "0.02", "--dump", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json dump = Json::parse(run.out);
    for (const char* key :
         {"frame", "time", "scene", "language", "objects", "prefs", "log", "sounds", "gui", "sceneLoads"})
        EXPECT_TRUE(dump.contains(key)) << key;
    EXPECT_EQ(dump["frame"], 9);
    EXPECT_NEAR(dump["time"].get<double>(), 0.2, 1e-6);
    EXPECT_EQ(dump["scene"], "plain");
    // The starting scene is loaded before frame 0 runs, which the dump records as frame -1.
    EXPECT_EQ(dump["sceneLoads"], Json::parse(R"([{"frame": -1, "scene": "plain"}])"));
    EXPECT_EQ(dump["prefs"], Json::object()) << "without --prefs the store lives in memory and starts empty";
    EXPECT_EQ(dump["log"], Json::array());

    const Json& objects = dump["objects"];
    // The objects are picked by index below, so the test stops here if the scene does not hold
    // exactly three.
    ASSERT_EQ(objects.size(), 3u);
    const Json& timer = objects[0];
    const Json& rock = objects[1];
    const Json& chip = objects[2];
    ASSERT_EQ(timer["scripts"].size(), 1u);
    EXPECT_EQ(timer["scripts"][0]["type"], "destroyInSec");
    EXPECT_NEAR(timer["scripts"][0]["fields"]["totalTimeToDestroy"].get<double>(), 59.8, 1e-4);
    EXPECT_EQ(rock["tag"], "asteroid");
    EXPECT_EQ(rock["rotation"], Json::array({0.0, 90.0, 0.0}));
    EXPECT_EQ(rock["scale"], Json::array({2.0, 2.0, 2.0}));
    EXPECT_EQ(rock["body"]["velocity"], Json::array({0.0, 0.0, 0.0}));
    EXPECT_EQ(rock["body"]["sleeping"], false);
    EXPECT_FALSE(chip.contains("body"));
    EXPECT_EQ(chip["parent"], rock["id"]);
    // The child's place is worked out through the parent's quarter turn and its scale of 2, so it
    // is compared with a tolerance, unlike the rock's own values above.
    const Json& p = chip["position"];
    EXPECT_NEAR(p[0].get<double>(), 1.0, 1e-5);
    EXPECT_NEAR(p[1].get<double>(), 2.0, 1e-5) << "a child's world position includes its parent's scale";
    EXPECT_NEAR(p[2].get<double>(), 2.0, 1e-5);
}

TEST(BlackBoxEngine, BadCommandLinesAndDataFailWithTheirStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
        // A part of the expected error text, not the whole of it, so the wording around it may
        // change freely.
        const char* message;
    };
    const std::string fixtures = PROSPECTOR_FIXTURES;
    // The first three rows fail while the command line is read, hence status 2. The others parse
    // well and fail later, on the scene or on the output, hence status 1. On Linux /dev/full can
    // be opened but refuses each write for lack of space, which exercises a failed write without
    // filling a disk.
    const Case cases[] = {
        {{"--headless", "--frobnicate"}, 2, "unknown option \"--frobnicate\""},
        {{"--headless", "--frames", "ten"}, 2, "--frames: bad value \"ten\""},
        {{"--headless", "--screen", "800"}, 2, "--screen"},
        {{"--headless", "--data", fixtures, "--scene", "broken"},
         1,
         "Assets/Scenes/broken.json: object \"holder/deep\""},
        {{"--headless", "--data", fixtures, "--scene", "nowhere"}, 1, "no such scene \"nowhere\""},
        {{"--headless", "--data", fixtures, "--scene", "../Scenes/first"}, 1, "invalid asset name"},
        {{"--headless", "--data", fixtures, "--scene", "plain", "--frames", "1", "--screenshot", "/dev/full"},
         1,
         "cannot write the screenshot to /dev/full: No space left on device"},
    };
    for (const Case& c : cases) {
        const ProspectorRun run = runProspector(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// SDL would fall back to a driver that draws nowhere, and the window would wait for events forever.
TEST(BlackBoxEngine, AWindowWithNoDisplayExitsAtOnce) {
    // A child process inherits this environment, so the variables are removed here before the run.
    // Their values are copied into strings first, because the pointer getenv returns need not stay
    // valid once the environment changes.
    const char* const vars[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* var : vars) {
        if (const char* value = std::getenv(var)) saved.emplace_back(var, value);
        ::unsetenv(var);
    }
    // There is no --headless here: this run asks for a real window.
    const ProspectorRun run = runProspector({"--data", PROSPECTOR_FIXTURES, "--scene", "plain"});
    // Restored before the checks, so a failure cannot leave later tests without a display. A
    // variable that was unset at the start was not saved and stays unset.
    for (const auto& [var, value] : saved)
        ::setenv(var.c_str(), value.c_str(), 1);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
}

// A preference path that is a directory is left alone; its name, which is not UTF-8, reaches the log
// and the dump shows it with replacement characters instead of aborting.
TEST(BlackBoxEngine, ADumpOfALogWithInvalidUtf8StillWorks) {
    // The byte 0xFF occurs nowhere in valid UTF-8, yet Linux accepts it in a file name. The dash
    // after it also ends the hex escape, which would otherwise swallow following hex digits.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("prospector-prefs-\xff-" + std::to_string(::getpid()));
    // The inner folder gives the directory some content, so the check at the end can tell that it
    // was neither replaced nor emptied.
    std::filesystem::create_directories(dir / "inside");
    const ProspectorRun run = runProspector({"--headless", "--data", PROSPECTOR_FIXTURES, "--scene", "plain",
                                             "--frames", "2", "--prefs", dir.string(), "--dump", "-"});
    EXPECT_EQ(run.status, 0) << run.err;
    const Json dump = Json::parse(run.out);
    bool warned = false;
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character; one log line that holds it
    // is enough.
    for (const Json& line : dump.at("log"))
        warned = warned || line.at("text").get<std::string>().find("\xEF\xBF\xBD") != std::string::npos;
    EXPECT_TRUE(warned) << dump.at("log");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "inside"));
    std::filesystem::remove_all(dir);
}

// An input script is a regular file of a few KB: /dev/zero, a FIFO or a huge file is a clear error at
// once instead of one endless line.
TEST(BlackBoxEngine, AnInputScriptThatIsNoFileOrTooBigIsAnError) {
    const RunFolder folder("input");
    // Nothing opens this FIFO for writing, so an ordinary blocking open for reading would wait
    // forever.
    ASSERT_EQ(::mkfifo((folder / "fifo.jsonl").c_str(), 0644), 0);
    // resize_file needs an existing file, so an empty one is created and closed first, then grown
    // to one byte past the limit.
    std::ofstream(folder / "huge.jsonl").close();
    std::filesystem::resize_file(folder / "huge.jsonl", InputScript::kMaxFileBytes + 1);
    // For files in the test folder the expected text starts at the file name, since the folder's
    // path differs between runs.
    const struct {
        std::string file;
        const char* error;
    } cases[] = {
        {"/dev/zero", "/dev/zero: cannot read input script: it is a device, not a file"},
        {(folder / "fifo.jsonl").string(), "fifo.jsonl: cannot read input script: it is a FIFO, not a file"},
        {(folder / "huge.jsonl").string(), "huge.jsonl: input script larger than 16 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ProspectorRun run = runProspector(
            {"--headless", "--data", PROSPECTOR_FIXTURES, "--scene", "plain", "--input", c.file});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
}

TEST(BlackBoxEngine, ABadInputLineNamesItsLineNumber) {
    const auto path = std::filesystem::temp_directory_path() / "prospector-bad-input.jsonl";
    {
        // The inner scope closes the stream, so the whole script is on disk before the game reads
        // it.
        std::ofstream f(path);
        f << "{\"frame\": 1, \"key\": \"Space\", \"down\": true}\n\n{\"frame\": 2, \"key\": 5, \"down\": "
             "true}\n";
    }
    const ProspectorRun run = runProspector(
        {"--headless", "--data", PROSPECTOR_FIXTURES, "--scene", "plain", "--input", path.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(":3:"), std::string::npos) << run.err;
    std::filesystem::remove(path);
}

} // namespace

namespace {

// A hang-up ends the game as SIGTERM does; SIGUSR1 and a closed pipe leave it running.
TEST(BlackBoxEngine, SignalsThatMeanNothingToTheGameLeaveItRunningAndAHangUpEndsItAsTerm) {
    // The frame count is far too high to be reached during the test, so only a signal ends the
    // child. If exec fails, _exit leaves at once with 127 instead of letting the child carry on as
    // a second copy of the test program.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(PROSPECTOR_BIN, PROSPECTOR_BIN, "--headless", "--data", PROSPECTOR_FIXTURES, "--scene",
                "plain", "--frames", "100000000", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Ready once it ignores SIGUSR1 (the "SigIgn" mask of /proc, bit 9 for signal 10).
    const auto ignoresUsr1 = [pid] {
        // The seven characters of the label are cut off, and stoull skips the blank before the hex
        // digits. A status file that cannot be opened yields no lines and counts as not ready.
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("SigIgn:"))
                return (std::stoull(line.substr(7), nullptr, 16) >> (SIGUSR1 - 1)) & 1;
        // Both returns must have the same type for the lambda's return type to be deduced, hence
        // the ull suffix.
        return 0ull;
    };
    // Polls every 10 ms, up to 2000 times, so about 20 s at the longest. A SIGUSR1 sent before the
    // child ignores it would kill it, as that is the signal's default action.
    for (int wait = 0; wait < 2000 && ignoresUsr1() == 0; ++wait)
        ::usleep(10000);
    for (const int signal : {SIGUSR1, SIGPIPE}) {
        ::kill(pid, signal);
        ::usleep(100000);
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child is alive and its process id once it has
        // ended; the pause before gives a fatal signal time to act.
        EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "signal " << signal << " ended the game";
    }
    ::kill(pid, SIGHUP);
    int status = 0;
    // This wait blocks until the child is gone and also reaps it. The status must show death by
    // SIGTERM although SIGHUP was sent.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Headless runs have no quit event to turn SIGTERM into: it ends them.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// A screenshot is read back whole: past 4096 x 4096 pixels it is refused before any drawing.
TEST(BlackBoxEngine, AScreenshotPastTheImageLimitIsAClearError) {
    // The size is accepted as an option, so the status is 1 and not 2. 16384 x 16384 is sixteen
    // times the pixels of 4096 x 4096. /dev/null accepts writes, so the failure cannot come from
    // the destination.
    const ProspectorRun run =
        runProspector({"--headless", "--data", PROSPECTOR_FIXTURES, "--scene", "plain", "--frames", "1",
                       "--screen", "16384x16384", "--screenshot", "/dev/null"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("a picture of 16384 x 16384 pixels is more than the 4096 x 4096 one may have"),
              std::string::npos)
        << run.err;
}

} // namespace
