// A shader text held in memory, for renderers built from sources that are no
// file: the test sets its change flag and sees how often it was read.
#pragma once

#include <memory>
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

}  // namespace gltest
