#pragma once
// Runs a level of the executable headless with a chosen ship on a 1920x1080 screen and reads its dump.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "RunProspector.h"

struct LevelRun {
    ProspectorRun run;
    nlohmann::json dump; // discarded (not an object) when the run printed no valid JSON
};

// The preference store of the run is a temporary file holding "selectedShip", removed afterwards.
inline LevelRun runLevel(const std::string& level, int ship, const std::vector<std::string>& extra) {
    const RunFolder folder(level + "-ship" + std::to_string(ship));
    const std::filesystem::path prefs = folder / "prefs.json";
    std::ofstream(prefs) << "{\"selectedShip\": " << ship << "}\n";
    std::vector<std::string> args = {"--headless", "--scene",   level,    "--prefs", prefs.string(),
                                     "--screen",   "1920x1080", "--dump", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    LevelRun result{runProspector(args), {}};
    result.dump = nlohmann::json::parse(result.run.out, nullptr, false);
    return result;
}

inline std::string fixtureInput(std::string_view name) {
    return std::string(PROSPECTOR_FIXTURES) + "/input/" + std::string(name);
}

// The first object of the dump named `name`, or nullptr.
inline const nlohmann::json* findObject(const nlohmann::json& dump, std::string_view name) {
    for (const nlohmann::json& o : dump["objects"])
        if (o["name"] == name) return &o;
    return nullptr;
}

inline std::vector<const nlohmann::json*> objectsTagged(const nlohmann::json& dump, std::string_view tag) {
    std::vector<const nlohmann::json*> found;
    for (const nlohmann::json& o : dump["objects"])
        if (o["tag"] == tag) found.push_back(&o);
    return found;
}

// The fields of the object's first script of `type`; an empty object when it has none.
inline nlohmann::json scriptFields(const nlohmann::json& object, std::string_view type) {
    for (const nlohmann::json& s : object["scripts"])
        if (s["type"] == type) return s["fields"];
    return nlohmann::json::object();
}

// Whether the last frame's GUI drew `text`.
inline bool drawsText(const nlohmann::json& dump, std::string_view text) {
    for (const nlohmann::json& draw : dump["gui"])
        if (draw.value("text", "") == text) return true;
    return false;
}

// A clean run logs nothing above information level.
inline void expectCleanLog(const nlohmann::json& dump) {
    for (const nlohmann::json& line : dump["log"])
        EXPECT_EQ(line["level"], "info") << line["text"];
}
