/*
 * Cuts a phrase text once into pieces of offset and length, then fills it by appending those
 * stretches and the parameters in order. The pieces hold no characters, which is why Fill needs
 * the same text again. A text that is too long, or has a placeholder that is not a plain number,
 * sets general_, and Fill then leaves all the work to Base::Format.
 */
#include "framework/consent/Localization/PhraseTemplate.h"

namespace Corvane::Framework::Services::Compliance::Localization {

PhraseTemplate::PhraseTemplate(std::string_view text) {
    const auto literal = [this](std::size_t offset, std::size_t length) {
        // Extends the last literal piece when the new stretch starts right where it ends, so "a}b"
        // ends up as one piece of length 3. In "a}}b" the skipped brace breaks the run and "b"
        // starts a new piece.
        if (!pieces_.empty() && pieces_.back().parameter < 0 &&
            pieces_.back().offset + pieces_.back().length == offset) {
            pieces_.back().length += static_cast<std::uint32_t>(length);
        } else {
            pieces_.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length), -1});
        }
        literalSize_ += length;
    };
    // Pieces store 32-bit numbers; up to half that range, an offset plus a length cannot wrap.
    if (text.size() > UINT32_MAX / 2) {
        general_ = true;
        return;
    }
    const std::size_t n = text.size();
    std::size_t s = 0;
    while (s < n) {
        const std::size_t run = s;
        while (s < n && text[s] != '{' && text[s] != '}') {
            ++s;
        }
        if (s != run) {
            literal(run, s - run);
            if (s == n) {
                break;
            }
        }
        if (text[s] == '}') {
            literal(s, 1);
            s += (s + 1 < n && text[s + 1] == '}') ? 2 : 1;
            continue;
        }
        if (s + 1 < n && text[s + 1] == '{') {
            pieces_.push_back({static_cast<std::uint32_t>(s), 1, -1});  // the first brace of the pair
            literalSize_ += 1;
            s += 2;
            continue;
        }
        std::size_t close = s + 1;
        while (close < n && text[close] != '}') {
            ++close;
        }
        // An opening brace that is never closed: it and the rest of the text are literal.
        if (close == n) {
            literal(s, n - s);
            break;
        }
        const std::string_view body = text.substr(s + 1, close - s - 1);
        // Nine digits at most keep the number within 32 signed bits. "{12}" gives 1, then 1 * 10 +
        // 2 = 12.
        bool digits = !body.empty() && body.size() <= 9;
        std::int32_t number = 0;
        for (char c : body) {
            digits = digits && c >= '0' && c <= '9';
            number = digits ? number * 10 + (c - '0') : 0;
        }
        if (!digits) {
            // Alignment, a format or something malformed: the composite formatter decides.
            general_ = true;
            pieces_.clear();
            return;
        }
        // The placeholder as written, for when its parameter is missing.
        pieces_.push_back({static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(close - s + 1), number});
        s = close + 1;
    }
}

std::string PhraseTemplate::Fill(std::string_view text, std::span<const Base::FormatArg> parameters) const {
    if (general_) {
        return Base::Format(text, parameters);
    }
    std::string out;
    out.reserve(literalSize_ + 16 * parameters.size());
    for (const Piece& piece : pieces_) {
        // With two parameters, "{2}" fails this test and is written back as it stands.
        if (piece.parameter >= 0 && static_cast<std::size_t>(piece.parameter) < parameters.size()) {
            parameters[static_cast<std::size_t>(piece.parameter)].AppendTo(out, {});
        } else {
            out.append(text.data() + piece.offset, piece.length);
        }
    }
    return out;
}

}  // namespace Corvane::Framework::Services::Compliance::Localization
