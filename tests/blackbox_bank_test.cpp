// The banked gold near the top of the 32-bit range: the results screen shows the tally's own 32-bit
// sum, the store keeps the most it can hold instead of a wrapped, negative bank.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "RunProspector.h"

namespace {

using Json = nlohmann::json;

TEST(BlackBoxBank, ABankThatWouldWrapStaysAtTheMaximum) {
    const RunFolder folder("bank");
    const std::filesystem::path prefs = folder / "prefs.json";
    std::ofstream(prefs)
        << R"({"selectedShip": 1, "totalGolds": 2147483600, "shipNumber": 1, "levelNumber": 1, "XorY": 1})";
    const ProspectorRun run =
        runProspector({"--headless", "--data", PROSPECTOR_SOURCE_DIR, "--scene", "level1", "--frames", "700",
                       "--dt", "0.1", "--autopilot", "--prefs", prefs.string(), "--dump", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json dump = Json::parse(run.out);
    // The tally's sum is 32-bit, so the winnings are its difference modulo 2^32.
    uint32_t winnings = 0;
    for (const Json& object : dump.at("objects"))
        for (const Json& script : object.at("scripts"))
            if (script.at("type") == "GameOver")
                winnings = uint32_t(script.at("fields").at("ftotal").get<int>()) -
                           uint32_t(script.at("fields").at("totalGolds").get<int>());
    // The level paid more than the 47 that were left below the maximum.
    EXPECT_GT(winnings, 47u);
    EXPECT_LT(winnings, 100000u);
    EXPECT_EQ(dump.at("prefs").at("totalGolds"), INT_MAX);
    EXPECT_EQ(Json::parse(std::ifstream(prefs)).at("totalGolds"), INT_MAX);
}

} // namespace
