/*
 * Scans JSON text once, character by character, keeping the line, the nesting depth and whether it
 * is inside a string, and returns the first problem with its line. The other functions convert
 * numbers to float and wrap the JSON library's parser and writer.
 */
#include "engine/core/JsonText.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace {

bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

} // namespace

JsonTextProblem checkJsonText(std::string_view text, int maxDepth) {
    int line = 1;
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return {line, "nesting deeper than " + std::to_string(maxDepth) + " levels"};
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t end = i;
            while (end < text.size() && isNumberChar(text[end]))
                ++end;
            // Only an exponent, or more digits than the range of a double has, takes a number past it.
            const std::string_view token = text.substr(i, end - i);
            // Doubles reach about 1.8e308, so 300 plain digits still fit and strtod runs only on
            // the rare candidates. It needs a terminated string, hence the copy.
            if (token.size() > 300 || token.find_first_of("eE") != std::string_view::npos) {
                const std::string number(token);
                if (std::isinf(std::strtod(number.c_str(), nullptr)))
                    return {line, "number " + number.substr(0, 40) + " is beyond the range of a double"};
            }
            // Leaves i on the number's last character, as the loop's own ++i steps past it.
            i = end - 1;
        }
    }
    return {};
}

std::optional<float> finiteFloat(double value) {
    // Tested before the cast, since converting an out-of-range double to float is undefined.
    if (!std::isfinite(value) || std::fabs(value) > double(FLT_MAX)) return std::nullopt;
    return float(value);
}

nlohmann::json parseJson(std::string_view text) {
    return nlohmann::json::parse(text);
}

std::string jsonToText(const nlohmann::json& value, int indent, bool replaceInvalid) {
    return value.dump(indent, ' ', false,
                      replaceInvalid ? nlohmann::json::error_handler_t::replace
                                     : nlohmann::json::error_handler_t::strict);
}
