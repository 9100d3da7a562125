#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace Corvane::Framework::Services::ABTest {

// The settings of a test's variant: one JSON value, kept as the text it was read from or the
// tree it was made from; the other form is made on first use. Immutable once made, so records
// share it.
class ABTestVariantData {
public:
    using Json = nlohmann::ordered_json;

    // Well-formed JSON text (the caller has checked it).
    static ABTestVariantData FromCheckedText(std::string text);
    explicit ABTestVariantData(Json tree) : tree_(std::move(tree)) {}

    // The compact JSON text.
    const std::string& Text() const;
    // The tree; the JSON null for text that cannot be read as one.
    const Json& Tree() const;
    bool IsObject() const;

private:
    ABTestVariantData() = default;

    mutable std::optional<std::string> text_;
    mutable std::optional<Json> tree_;
};

}  // namespace Corvane::Framework::Services::ABTest
