/*
 * Holds the parts of the adapter base that need no template: making an entry generic, encoding a
 * list of texts as JSON, and logging a listener that could not be loaded.
 */
#include "framework/ads/Networks/MediatedNetworkAdapter.h"

#include <nlohmann/json.hpp>

#include "framework/ads/AdsSettings.h"

namespace Corvane::Framework::Services::Advertising {

void MediatedNetworkAdapter::InitGeneric(const std::string& adapter) {
    // An entry is either predefined or generic, so a network set earlier must go before the class
    // name is filled in.
    Predefined.reset();
    AdapterConfigurationClassName = AdsSettings::AdapterConfigurationClassName(adapter);
}

std::optional<std::string> MediatedNetworkAdapter::JsonArrayText(
    const std::optional<std::vector<std::string>>& items) {
    if (!items) {
        return std::nullopt;
    }
    // Starting from an explicit array makes an empty list come out as "[]"; a default json value
    // would come out as "null".
    nlohmann::json array = nlohmann::json::array();
    for (const std::string& item : *items) {
        array.push_back(item);
    }
    // Bytes that are not UTF-8 become U+FFFD rather than failing the whole list.
    return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void MediatedNetworkAdapter::LogListenerNotLoaded(const std::string& listener, const std::exception& e) {
    Logging::Logger::Factory::Create<MediatedNetworkAdapter>().Error(
        "{0} failed to start before and cannot be loaded again; the network goes on without it", listener, e);
}

}  // namespace Corvane::Framework::Services::Advertising
