/*
 * Covers command-line parsing from two sides: CommandLine::parse called in-process, and the built
 * program run as a child process. The in-process tables pair an argument list with the fields or
 * the error text it must give. The option list that parsing exposes is also checked against the
 * manual page and the usage text, so a new option needs an entry in both. The child runs check
 * what a caller of the program sees: exit status, standard output and standard error.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RunProspector.h"
#include "engine/app/CommandLine.h"

namespace {

TEST(CommandLine, ValuesComeAfterASpaceOrAnEqualsSign) {
    struct Case {
        std::vector<std::string> args;
        std::string scene;
        int frames;
        int width;
        std::string dump;
    };
    // Fields a row does not set show the defaults: no scene, 600 frames, width 1280, no dump file.
    // The value starts after the first equals sign, so "--dump=a=b" gives "a=b". An option that
    // needs a value takes the next argument even if it looks like an option, hence the scene
    // "--frames".
    const Case cases[] = {
        {{"--scene", "level1", "--frames", "5"}, "level1", 5, 1280, ""},
        {{"--scene=level1", "--frames=5"}, "level1", 5, 1280, ""},
        {{"--screen=800x600", "--dump", "-"}, "", 600, 800, "-"},
        {{"--dump=-", "--scene="}, "", 600, 1280, "-"},
        {{"--dump=a=b"}, "", 600, 1280, "a=b"},
        {{"--scene", "--frames"}, "--frames", 600, 1280, ""},
        {{"--frames", "7", "--"}, "", 7, 1280, ""},
    };
    for (const Case& c : cases) {
        const CommandLine cl = CommandLine::parse(c.args);
        EXPECT_EQ(cl.scene, c.scene) << c.args[0];
        EXPECT_EQ(cl.frames, c.frames) << c.args[0];
        EXPECT_EQ(cl.screenWidth, c.width) << c.args[0];
        EXPECT_EQ(cl.dumpFile, c.dump) << c.args[0];
    }
    EXPECT_TRUE(CommandLine::parse({"-h"}).help);
    EXPECT_TRUE(CommandLine::parse({"--headless", "--autopilot"}).autopilot);
}

TEST(CommandLine, AMistakeIsOneLineNamingIt) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--frobnicate=3"}, "unknown option \"--frobnicate\""},
        {{"-x"}, "unknown option \"-x\""},
        {{"level1"}, "unexpected argument \"level1\""},
        {{"--", "level1"}, "unexpected argument \"level1\""},
        {{"--scene"}, "--scene: missing value"},
        {{"--mute=yes"}, "--mute: takes no value"},
        {{"--frames", "ten"}, "--frames: bad value \"ten\""},
        {{"--frames=-1"}, "--frames: bad value \"-1\""},
        {{"--screen=800"}, "--screen: bad value \"800\" (expected WxH)"},
        {{"--platform", "amiga"}, "--platform: unknown platform \"amiga\""},
        {{"--screenshot", "a.png"}, "--screenshot needs --headless"},
    };
    for (const Case& c : cases) {
        try {
            CommandLine::parse(c.args);
            // Without this failure a mistake that parse accepts would pass unnoticed, because the
            // expectation sits in the handler.
            ADD_FAILURE() << c.args[0] << " was accepted";
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// The manual page documents every option the help lists.
TEST(CommandLine, TheManualPageHasEveryOption) {
    std::ifstream in(PROSPECTOR_SOURCE_DIR "/dist/prospector.6");
    ASSERT_TRUE(in) << "dist/prospector.6";
    std::stringstream page;
    page << in.rdbuf();
    for (const CommandLine::Option& o : CommandLine::options()) {
        std::string entry = std::string("\\-\\-") + o.name;
        // The page writes a hyphen as a backslash and a hyphen. The prefix is already escaped and
        // four characters long, so the search starts at 4. Inserting at 5 in "\-\-a-b" moves that
        // hyphen to 6, and going on from 7 keeps it from being found again.
        for (size_t at = entry.find('-', 4); at != std::string::npos; at = entry.find('-', at + 2))
            entry.insert(at, "\\");
        EXPECT_NE(page.str().find(entry), std::string::npos) << entry;
        EXPECT_NE(CommandLine::usage().find(std::string("--") + o.name), std::string::npos) << o.name;
    }
}

TEST(BlackBoxCommandLine, AMistakeExitsTwoWithAHintAndHelpThatCannotBeWrittenExitsOne) {
    const ProspectorRun bad = runProspector({"--headless", "--scene=level1", "--frobnicate"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "prospector: unknown option \"--frobnicate\"\n"
                       "Try 'prospector --help' for more information.\n");
    EXPECT_EQ(bad.out, "");

    const ProspectorRun help = runProspector({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, CommandLine::usage());
    const ProspectorRun version = runProspector({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "prospector " PROSPECTOR_VERSION "\n");

    for (const char* option : {"--help", "--version"}) {
        // Writes to /dev/full fail with a no-space error, so the program must notice the failed
        // output to exit with 1. std::system returns a wait status, so WIFEXITED has to hold
        // before WEXITSTATUS means anything.
        const int status =
            std::system((shellQuote(PROSPECTOR_BIN) + " " + option + " >/dev/full 2>/dev/null").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << option << " " << status;
    }
}

} // namespace
