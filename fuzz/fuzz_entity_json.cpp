// Arbitrary text read as entities, straight from the text and through the JSON library's parser.
// A read either fails with the conversion error or makes entities whose JSON reads back to itself;
// a failed entity leaves nothing behind; both ways of reading agree, and so do both ways of
// writing (the text written straight and the dump of the ordered JSON value); nothing else
// escapes.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/model/Config/ConfigContext.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Serialization/EntityConversionException.h"
#include "game/model/Serialization/EntityExtensions.h"

namespace {

using Json = nlohmann::ordered_json;

// Whether some object of the text repeats a member name. The parser keeps one value of such a
// name, while reading the text reads each in turn, so the two ways may differ there.
class RepeatedNames : public nlohmann::json_sax<Json> {
public:
    bool found = false;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t& s) override {
        // A string may hold JSON text that is read too.
        RepeatedNames inner;
        Json::sax_parse(s, &inner, nlohmann::detail::input_format_t::json, false);
        found = found || inner.found;
        return true;
    }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        names_.emplace_back();
        return true;
    }
    bool key(string_t& k) override {
        found = found || !names_.back().insert(k).second;
        return true;
    }
    bool end_object() override {
        names_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    std::vector<std::set<std::string>> names_;
};

Contexts& Shared() {
    static Contexts* contexts = new Contexts();
    return *contexts;
}

void Require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// The JSON of what a read made, or where it failed; checks that the entities read back to
// themselves and that a failed entity read made nothing.
template <class TContext, class Read>
std::string Outcome(TContext& context, bool isGroup, Read&& read) {
    const int before = context.count();
    std::vector<EntityExtensions::EntityOf<TContext>*> made;
    try {
        made = read();
    } catch (const EntityConversionException& e) {
        Require(isGroup || context.count() == before);
        return "error at " + e.where();
    }
    std::string outcome;
    for (auto* entity : made) {
        const std::string written = EntityExtensions::ToDict(*entity).dump();
        Require(EntityExtensions::ToDictText(*entity) == written);
        auto* again = EntityExtensions::DeserializeEntity(context, Json::parse(written));
        Require(EntityExtensions::ToDict(*again).dump() == written);
        outcome += written;
    }
    return outcome;
}

template <class TContext>
void ReadInto(TContext& context, std::string_view text, const Json& parsed, bool comparable) {
    const bool isGroup = parsed.is_array();
    const std::string direct = Outcome(context, isGroup, [&] {
        if (isGroup) {
            return EntityExtensions::DeserializeGroupFromText(context, text);
        }
        return std::vector{EntityExtensions::DeserializeEntityFromText(context, text)};
    });
    if (parsed.is_discarded()) {
        // Text the parser refuses is not JSON to the direct reader either.
        Require(direct.starts_with("error at "));
        return;
    }
    const std::string viaParser = Outcome(context, isGroup, [&] {
        if (isGroup) {
            return EntityExtensions::DeserializeGroup(context, parsed);
        }
        return std::vector{EntityExtensions::DeserializeEntity(context, parsed)};
    });
    Require(!comparable || direct == viaParser);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Json parsed = Json::parse(text, nullptr, false);
    // The parser takes a NUL byte for the end of the text; the direct reader does not.
    bool comparable = text.find('\0') == std::string_view::npos;
    if (!parsed.is_discarded()) {
        RepeatedNames repeated;
        Json::sax_parse(text, &repeated);
        comparable = comparable && !repeated.found;
    }
    Contexts& contexts = Shared();
    ReadInto(contexts.player(), text, parsed, comparable);
    ReadInto(contexts.config(), text, parsed, comparable);
    ReadInto(contexts.game(), text, parsed, comparable);
    contexts.Reset();
    return 0;
}
