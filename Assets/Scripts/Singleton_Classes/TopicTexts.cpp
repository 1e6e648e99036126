#include "Singleton_Classes/TopicTexts.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/scene/AssetLibrary.h"

void TopicTexts::load(const AssetLibrary& assets) {
    for (const std::string_view topic : kTopics) {
        const std::string file = "Assets/Texts/" + std::string(topic) + ".json";
        try {
            const std::optional<std::string> json = assets.readFileIfPresent(file);
            if (!json) continue;
            const std::string problem = add(*json, file);
            if (!problem.empty()) Log::error(problem);
        } catch (const std::exception& e) {
            Log::error(file + ": " + e.what());
        }
    }
}

std::string TopicTexts::add(std::string_view json, std::string_view file) {
    const std::string where(file);
    nlohmann::json root;
    try {
        root = parseJson(json);
    } catch (const std::exception& e) {
        return where + ": " + e.what();
    }
    if (!root.is_object()) return where + ": the texts must be an object of ids";
    std::map<std::string, Row, std::less<>> taken;
    for (const auto& [id, texts] : root.items()) {
        if (!texts.is_object()) return where + ": \"" + id + "\" must be an object of languages";
        Row& row = taken[id];
        for (const auto& [language, text] : texts.items()) {
            if (!text.is_string()) return where + ": \"" + id + "\" in " + language + " must be a string";
            row[language] = text.get<std::string>();
        }
    }
    for (auto& [id, row] : taken)
        rows_[id] = std::move(row);
    return "";
}

const std::string* TopicTexts::find(std::string_view id, std::string_view language) const {
    const auto row = rows_.find(id);
    if (row == rows_.end()) return nullptr;
    for (const std::string_view name : {language, std::string_view("English")}) {
        const auto text = row->second.find(name);
        if (text != row->second.end() && !text->second.empty()) return &text->second;
    }
    return &row->first;
}
