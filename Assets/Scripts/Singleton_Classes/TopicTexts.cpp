#include "Singleton_Classes/TopicTexts.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/scene/AssetLibrary.h"

namespace {

using Rows = std::map<std::string, TopicTexts::Row, std::less<>>;

// A topic file read in one pass, as the JSON library would read it, where it has the form every topic
// file has: an object of ids, each an object of language names and texts, all plain strings (UTF-8,
// escapes but \u). Anything else gives nothing, and the library reads the file and says what is wrong.
// (A level starts by reading the topic files; the library takes ten times as long over them.)
class PlainTexts {
public:
    explicit PlainTexts(std::string_view text) : text_(text) {}

    std::optional<Rows> read() {
        Rows rows;
        if (!object([&](std::string id) {
                // A repeated id holds what its last object says, as the library's reading keeps.
                TopicTexts::Row& row = rows[std::move(id)];
                row.clear();
                return object([&](std::string language) {
                    std::optional<std::string> text = string();
                    if (!text) return false;
                    row[std::move(language)] = std::move(*text);
                    return true;
                });
            }))
            return std::nullopt;
        space();
        if (at_ != text_.size()) return std::nullopt;
        return rows;
    }

private:
    void space() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    bool take(char c) {
        space();
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    // "{" then key: value pairs, each value read by `value(key)`, then "}".
    template <class Value> bool object(Value value) {
        if (!take('{')) return false;
        if (take('}')) return true;
        do {
            space();
            std::optional<std::string> key = string();
            if (!key || !take(':') || !value(std::move(*key))) return false;
        } while (take(','));
        return take('}');
    }
    std::optional<std::string> string() {
        if (!take('"')) return std::nullopt;
        std::string out;
        for (;;) {
            // The run of plain characters from here, at once.
            const size_t from = at_;
            while (stepPlain()) {
            }
            out.append(text_.substr(from, at_ - from));
            if (at_ >= text_.size()) return std::nullopt;
            const char c = text_[at_++];
            if (c == '"') return out;
            // A control character, or bytes that are not UTF-8.
            if (c != '\\' || at_ >= text_.size()) return std::nullopt;
            const char* const escapes = "\"\"\\\\//b\bf\fn\nr\rt\t";
            const char e = text_[at_++];
            const char* found = nullptr;
            for (const char* p = escapes; *p != '\0'; p += 2)
                if (*p == e) found = p;
            if (found == nullptr) return std::nullopt;
            out += found[1];
        }
    }
    // Steps over the character at the reading place where it is plain: printable ASCII but a quote or a
    // backslash, or a UTF-8 sequence as the library accepts it (no overlong form, no surrogate, nothing
    // past U+10FFFF).
    bool stepPlain() {
        if (at_ >= text_.size()) return false;
        const auto lead = static_cast<unsigned char>(text_[at_]);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == '"' || lead == '\\') return false;
            ++at_;
            return true;
        }
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        size_t more = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (at_ + more >= text_.size()) return false;
        for (size_t i = 1; i <= more; ++i, low = 0x80, high = 0xBF) {
            const auto c = static_cast<unsigned char>(text_[at_ + i]);
            if (c < low || c > high) return false;
        }
        at_ += more + 1;
        return true;
    }

    std::string_view text_;
    size_t at_ = 0;
};

} // namespace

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
    if (std::optional<Rows> plain = PlainTexts(json).read()) {
        for (auto& [id, row] : *plain)
            rows_[id] = std::move(row);
        return "";
    }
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
