#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace Engine {

// A TrueType or OpenType font file; back ends open it by its path at the sizes they need.
class Font {
public:
    Font(std::string name, std::filesystem::path file, std::size_t bytes)
        : name_(std::move(name)), file_(std::move(file)), bytes_(bytes) {}

    // The resource name (the file name without its extension).
    const std::string& name() const { return name_; }
    const std::filesystem::path& file() const { return file_; }
    std::size_t bytes() const { return bytes_; }

private:
    std::string name_;
    std::filesystem::path file_;
    std::size_t bytes_;
};

}  // namespace Engine
