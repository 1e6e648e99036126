#pragma once
// A look at JSON text before it is parsed, for what the parser accepts but the engine cannot use:
// nesting deeper than a limit (every walk over a parsed value recurses, so deep data would overflow
// the stack) and numbers beyond the range of a double (the parser throws for them without a place).
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

struct JsonTextProblem {
    int line = 0; // 1-based; 0 when the text has no such problem
    std::string what;
    explicit operator bool() const { return line > 0; }
};

// Deep enough for any data the game writes, shallow enough for the stack of every walk.
constexpr int kMaxJsonDepth = 64;

// The first problem in `text`. Malformed JSON is left to the parser.
JsonTextProblem checkJsonText(std::string_view text, int maxDepth = kMaxJsonDepth);

// `value` as a float, or nothing when it is not finite or beyond the range of a float (a position of
// 1e39 would become infinity and then NaN in everything computed from it).
std::optional<float> finiteFloat(double value);

// The JSON library's parser and writer, compiled here once: they are its costliest parts to compile,
// and every file that called them itself paid for them again.
// `text` parsed, throwing the library's parse_error as nlohmann::json::parse does.
nlohmann::json parseJson(std::string_view text);
// `value` as text, `indent` as for nlohmann::json::dump (-1: one line). Invalid UTF-8 in strings throws
// the library's type_error, or with `replaceInvalid` comes out as U+FFFD.
std::string jsonToText(const nlohmann::json& value, int indent = -1, bool replaceInvalid = false);
