/*
 * Collects values for the keys of a parameter model and checks them when the configuration is
 * built. Set refuses an unknown key at once, while missing, none and blank values are judged in
 * Build, which walks the model and not the values. The model is shared with whoever passed it in,
 * so AddParameter changes it there too. Build hands out the builder's own map, so a later Set on
 * the same builder shows in a configuration already given out.
 */
#include "framework/ads/Networks/NetworkParameterBuilder.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "base/Format.h"
#include "base/TypeName.h"
#include "framework/ads/AdsConsts.h"

namespace Corvane::Framework::Services::Advertising {

namespace {

// The UTF-8 forms of the white-space characters beyond ASCII: U+0085, U+00A0, U+1680,
// U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
constexpr std::array<std::string_view, 19> kWideWhiteSpace{
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

bool IsAsciiWhiteSpace(char c) {
    // The range '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage return,
    // codes 9 to 13.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The length of the white space the text starts with (atEnd: ends with); 0 for none.
std::size_t WhiteSpaceAt(std::string_view text, bool atEnd) {
    // front() and back() are undefined on an empty view, and the 0 also ends the trim loops once a
    // text of nothing but white space is used up.
    if (text.empty()) {
        return 0;
    }
    if (IsAsciiWhiteSpace(atEnd ? text.back() : text.front())) {
        return 1;
    }
    for (std::string_view space : kWideWhiteSpace) {
        if (atEnd ? text.ends_with(space) : text.starts_with(space)) {
            return space.size();
        }
    }
    return 0;
}

std::string TrimWhiteSpace(std::string_view text) {
    // Each pass removes one whole character of one to three bytes. For example U+00A0 followed by
    // " id " loses two bytes, then one, at the front and one at the end, leaving "id".
    while (std::size_t n = WhiteSpaceAt(text, false)) {
        text.remove_prefix(n);
    }
    while (std::size_t n = WhiteSpaceAt(text, true)) {
        text.remove_suffix(n);
    }
    return std::string(text);
}

}  // namespace

NetworkParameterBuilder::NetworkParameterBuilder(const MediatedNetwork& network,
                                                 std::shared_ptr<ParameterModel> parameterModel,
                                                 bool requiredParametersShouldExistsToBuild)
    : _logger(Logging::Logger::Factory::Create<NetworkParameterBuilder>()),
      _mediatedNetwork(Base::DynamicTypeName(network)),
      _requiredParametersShouldExistsToBuild(requiredParametersShouldExistsToBuild),
      _parameterModel(std::move(parameterModel)),
      _values(std::make_shared<NetworkConfigurationMap>()) {
    // The member is tested because the argument has already been moved from.
    if (!_parameterModel || _parameterModel->empty()) {
        throw std::invalid_argument("Parameter model is required for " +
                                    Base::TypeName<NetworkParameterBuilder>());
    }
}

NetworkParameterBuilder& NetworkParameterBuilder::AddParameter(const std::string& key, std::int32_t options) {
    _parameterModel->insert_or_assign(key, options);
    return *this;
}

NetworkParameterBuilder& NetworkParameterBuilder::Set(const std::string& key,
                                                      std::optional<std::string> value) {
    // Build looks only at keys of the model, so a key let in here without being known would reach
    // the configuration unchecked.
    if (!_parameterModel->contains(key)) {
        throw std::invalid_argument(
            Base::Format(AdsConsts::ErrorString::XParameterNotKnownToYAdNetwork, key, _mediatedNetwork));
    }
    _values->insert_or_assign(key, std::move(value));
    return *this;
}

std::shared_ptr<const NetworkConfigurationMap> NetworkParameterBuilder::Build() {
    for (const auto& [key, options] : *_parameterModel) {
        const char* failure = nullptr;
        // There are two kinds of absence: a null pointer means the key was never set, an empty
        // optional that it was set to no value. With OptRequired alone (1) both fail, each with
        // its own message.
        std::optional<std::string>* value = _values->get(key);
        if (!value) {
            if (options & OptRequired) {
                failure = AdsConsts::ErrorString::XParameterRequiredForYAdNetwork;
            }
        } else if (!value->has_value()) {
            if (!(options & OptNullable)) {
                failure = AdsConsts::ErrorString::XParameterCannotBeNullForYAdNetwork;
            }
        } else {
            // The trimmed text replaces the stored one in place, so keys checked before a later
            // failure stay trimmed.
            std::string trimmed = TrimWhiteSpace(**value);
            if (trimmed.empty() && !(options & OptCanBeEmpty)) {
                failure = AdsConsts::ErrorString::XParameterCannotBeEmptyForYAdNetwork;
            } else {
                *value = std::move(trimmed);
            }
        }
        if (failure) {
            std::string message = Base::Format(failure, key, _mediatedNetwork);
            if (_requiredParametersShouldExistsToBuild) {
                _logger.Debug("{0}", message);
                return nullptr;
            }
            throw std::runtime_error(message);
        }
    }
    return _values;
}

}  // namespace Corvane::Framework::Services::Advertising
