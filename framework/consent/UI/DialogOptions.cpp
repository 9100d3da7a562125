/*
 * Keeps show options as a small list of key and value pairs searched from the front. Set keeps
 * each key unique, which lets Find stop at the first match; the typed getters build on Find and
 * fall back to a default. The static forms add one more case, a null map, which gives the same
 * defaults as an empty one.
 */
#include "framework/consent/UI/DialogOptions.h"

namespace Corvane::Framework::Services::Compliance::UI {

DialogOptionsMap::DialogOptionsMap(std::initializer_list<std::pair<DialogOptions, Value>> entries) {
    for (const auto& [key, value] : entries) {
        // Going through Set, a repeated key keeps its first place but takes the last value:
        // SkipGdprConsent false, ConnectionError true, SkipGdprConsent true ends as
        // SkipGdprConsent true, ConnectionError true.
        Set(key, value);
    }
}

DialogOptionsMap& DialogOptionsMap::Set(DialogOptions key, Value value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return *this;
        }
    }
    entries_.emplace_back(key, std::move(value));
    return *this;
}

const DialogOptionsMap::Value* DialogOptionsMap::Find(DialogOptions key) const {
    for (const auto& entry : entries_) {
        if (entry.first == key) {
            // Points into the vector, so the pointer must not be kept across a Set that adds a
            // key.
            return &entry.second;
        }
    }
    return nullptr;
}

bool DialogOptionsMap::GetBool(DialogOptions key) const {
    const Value* value = Find(key);
    // get_if yields null for another type, so a text stored under a bool key reads as false
    // instead of throwing.
    const bool* b = value ? std::get_if<bool>(value) : nullptr;
    return b ? *b : false;
}

std::optional<std::string> DialogOptionsMap::GetString(DialogOptions key) const {
    const Value* value = Find(key);
    const std::string* s = value ? std::get_if<std::string>(value) : nullptr;
    return s ? std::optional<std::string>(*s) : std::nullopt;
}

ConsentStatus DialogOptionsMap::GetConsentStatus(DialogOptions key) const {
    const Value* value = Find(key);
    const ConsentStatus* status = value ? std::get_if<ConsentStatus>(value) : nullptr;
    return status ? *status : ConsentStatus::NoResponse;
}

bool DialogOptionsMap::GetBool(const DialogOptionsMap* options, DialogOptions key) {
    return options && options->GetBool(key);
}

std::optional<std::string> DialogOptionsMap::GetString(const DialogOptionsMap* options, DialogOptions key) {
    return options ? options->GetString(key) : std::nullopt;
}

ConsentStatus DialogOptionsMap::GetConsentStatus(const DialogOptionsMap* options, DialogOptions key) {
    return options ? options->GetConsentStatus(key) : ConsentStatus::NoResponse;
}

}  // namespace Corvane::Framework::Services::Compliance::UI
