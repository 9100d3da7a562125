#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace Engine {

// A data asset: a JSON resource whose members keep the order of the file. The types that rest on
// it (sprite tables, theme data, text styles) read their fields from data().
class DataAsset {
public:
    DataAsset(std::string name, nlohmann::ordered_json data)
        : name_(std::move(name)), data_(std::move(data)) {}

    const std::string& name() const { return name_; }
    const nlohmann::ordered_json& data() const { return data_; }

private:
    std::string name_;
    nlohmann::ordered_json data_;
};

}  // namespace Engine
