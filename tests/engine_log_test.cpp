// The diagnostic log: what it keeps and what it lets through to a terminal.
#include <gtest/gtest.h>

#include <string>

#include "RunProspector.h"
#include "engine/core/Log.h"

namespace {

// Log is shared by the whole test program, so each test begins with an empty log and leaves none
// of its own settings behind.
class LogTest : public testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        // Sets the limit back to 0, so that the 100 of the bounded test does not outlast it.
        Log::keepLatestLines(0);
        Log::clear();
        Log::setEcho(true);
    }
};

TEST_F(LogTest, ControlCharactersAreWrittenAsEscapes) {
    // The C1 control U+009B is two bytes in UTF-8 but is written as its code, \x9b; U+00A0, just
    // past that range, stays. Its literal is split because the hex escape would otherwise swallow
    // the digits 31.
    const struct {
        std::string text;
        std::string kept;
    } cases[] = {
        {"title \x1b]0;owned\x07 set", "title \\x1b]0;owned\\x07 set"},
        {"a line\n[info] forged", "a line\\x0a[info] forged"},
        {"clear\x1b[2J\r, DEL \x7f", "clear\\x1b[2J\\x0d, DEL \\x7f"},
        {"C1 CSI \xc2\x9b"
         "31m",
         "C1 CSI \\x9b31m"},
        {"Türkçe, 中文 and \xc2\xa0 stay", "Türkçe, 中文 and \xc2\xa0 stay"},
    };
    for (const auto& c : cases) {
        Log::clear();
        Log::warning(c.text);
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_EQ(Log::lines()[0].text, c.kept);
    }
}

TEST_F(LogTest, ABoundedLogKeepsTheLatestLines) {
    Log::keepLatestLines(100);
    for (int i = 0; i < 10000; ++i)
        Log::info("touch " + std::to_string(i));
    // The log may run up to twice the limit before it drops old lines, but the latest 100 must be
    // there: 9900 to 9999.
    EXPECT_GE(Log::lines().size(), 100u);
    EXPECT_LE(Log::lines().size(), 200u);
    EXPECT_EQ(Log::lines().back().text, "touch 9999");
    EXPECT_EQ(Log::lines()[Log::lines().size() - 100].text, "touch 9900");
}

// What reaches stderr from the command line cannot retitle or clear the terminal.
TEST(LogOutput, TextFromTheCommandLineReachesStderrEscaped) {
    // The language is no known name, so the warning that quotes it carries the text to stderr.
    const ProspectorRun run = runProspector({"--headless", "--frames", "1", "--scene", "entrance",
                                             "--language", "x\x1b]0;owned\x07\n[info] forged"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("\n[info] forged"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("x\\x1b]0;owned\\x07\\x0a[info] forged"), std::string::npos) << run.err;
}

} // namespace
