#pragma once

#include <string>

namespace Engine {

// A text resource: the file's bytes, read as they are.
class TextAsset {
public:
    TextAsset(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {}

    // The file name without its extension.
    const std::string& name() const { return name_; }
    const std::string& text() const { return text_; }

private:
    std::string name_;
    std::string text_;
};

}  // namespace Engine
