// A shader text held in memory, for renderers built from sources that are no
// file: the test sets its change flag and sees how often it was read; and
// shader sources rewritten for a test.
#pragma once

#include <iterator>
#include <memory>
#include <regex>
#include <string>

#include "tarnveld/source.hpp"

namespace gltest {

class TextValue : public tarnveld::Source<std::string> {
public:
    explicit TextValue(std::string text) : text(std::move(text)) {}
    std::string read() override {
        ++reads;
        return text;
    }
    bool didChange() const override { return changed; }

    std::string text;
    bool changed = false;
    int reads = 0;
};

inline std::shared_ptr<TextValue> text(std::string source) { return std::make_shared<TextValue>(std::move(source)); }

// A shader source with the one match of `pattern` replaced by `replacement`
// (as std::regex_replace takes it); empty where the pattern matches other
// than once, so that a test which rewrites a stage notices when the stage
// changes under it.
inline std::string replacedOnce(const std::string& source, const std::string& pattern, const std::string& replacement) {
    const std::regex match(pattern);
    const auto matches = std::distance(std::sregex_iterator(source.begin(), source.end(), match), std::sregex_iterator());
    return matches == 1 ? std::regex_replace(source, match, replacement) : "";
}

}  // namespace gltest
