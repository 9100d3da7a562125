#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Format.h"

namespace Corvane::Framework::Services::Compliance::Localization {

// A phrase text cut once into literal stretches and numbered placeholders, so that filling it in
// is a few appends. It fills exactly as Base::Format does: "{{" and "}}" are single braces, "{i}"
// is parameter i and stays as it stands when there is no parameter i, a lone brace stays. A text
// with placeholders of another form ("{0,5}", "{0:D2}", "{ 0 }") is handed to Base::Format whole.
class PhraseTemplate {
public:
    PhraseTemplate() = default;
    explicit PhraseTemplate(std::string_view text);

    // The text filled in with the parameters; text must be the one the template was made from.
    std::string Fill(std::string_view text, std::span<const Base::FormatArg> parameters) const;

private:
    struct Piece {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::int32_t parameter = -1;  // -1: the stretch itself; else the placeholder's number
    };

    std::vector<Piece> pieces_;
    std::size_t literalSize_ = 0;
    bool general_ = false;
};

}  // namespace Corvane::Framework::Services::Compliance::Localization
