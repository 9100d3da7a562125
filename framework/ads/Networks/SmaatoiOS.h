/*
 * Declares an adapter that takes its publisher id at construction and keeps its parameter model in
 * a static function, callable before the base exists.
 */
#pragma once

#include <optional>
#include <string>

#include "framework/ads/Networks/MediatedNetworkAdapter.h"

namespace Corvane::Framework::Services::Advertising {

// Smaato on iOS (a generic entry).
class SmaatoiOS final : public MediatedNetworkAdapter {
public:
    explicit SmaatoiOS(std::optional<std::string> publisherId);

private:
    static NetworkParameterBuilder::ParameterModel Model();
    void Setup();
};

}  // namespace Corvane::Framework::Services::Advertising
