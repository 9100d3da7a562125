/*
 * Declares an adapter made from a publisher id alone; Model is static because its result is passed
 * to the base before this object is constructed.
 */
#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// Smaato (a generic entry).
class SmaatoAndroid final : public MediatedNetworkAdapter {
public:
    explicit SmaatoAndroid(std::optional<std::string> publisherId);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
