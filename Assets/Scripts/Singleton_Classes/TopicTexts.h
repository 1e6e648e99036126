#pragma once
// Texts added after the shipped table, one file a topic: Assets/Texts/<topic>.json holds
// { "<English id>": { "<language name>": "<text>", ... }, ... } with the language names of the table.
#include <array>
#include <map>
#include <string>
#include <string_view>

class AssetLibrary;

class TopicTexts {
public:
    // The topic files read, in this order; a later file's id replaces an earlier one's.
    static constexpr std::array<std::string_view, 3> kTopics = {"menus", "options", "records"};

    // Reads every topic file there is. A file that cannot be read or parsed is logged, naming it, and
    // skipped; the others still count.
    void load(const AssetLibrary& assets);
    // Adds the texts of one file's contents; "" when they were taken, else what is wrong, naming `file`
    // (nothing of a file in error is taken).
    std::string add(std::string_view json, std::string_view file);

    // The text of `id` in `language`, else its English text, else the id itself; nullptr for an id no
    // file has.
    const std::string* find(std::string_view id, std::string_view language) const;
    using Row = std::map<std::string, std::string, std::less<>>;
    const std::map<std::string, Row, std::less<>>& rows() const { return rows_; }

private:
    std::map<std::string, Row, std::less<>> rows_;
};
