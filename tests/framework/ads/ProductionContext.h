#pragma once

// The ads context as the game's start-up fills it, with dummy values of the right forms, for the
// ad tests and benchmarks (no test framework needed).

#include <string>
#include <vector>

#include "framework/ads/AdsContext.h"
#include "framework/core/Context/Context.h"

namespace AdsTest {

namespace Ads = Corvane::Framework::Services::Advertising;

// Dummy production credentials, of the forms the game's settings have.
struct ProductionIds {
    std::string admob = "ca-app-pub-0000000000000000~0000000000";
    std::string applovin = std::string(85, 'K') + "-";
    std::string fyber = "123456";
    std::string smaato = "1234567890";
    std::string inmobi = "0123456789abcdef0123456789abcdef";
    std::string ironsource = "0a1b2c3d";
    std::string vungle = "0123456789abcdef01234567";
    std::string engineAds = "1234567";
    std::string facebook =
        "1000000000000001_2000000000000001,1000000000000001_2000000000000002,"
        "1000000000000001_2000000000000003";
};

inline std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            return parts;
        }
        start = comma + 1;
    }
}

// The ads context as the game's start-up writes it: nine keys, in the game's order.
inline void FillProductionContext(Corvane::Framework::Core::Context::Context& context,
                                  const ProductionIds& ids = {}) {
    Ads::AdsContext::Builder::Create(context)
        .SetAdmob(ids.admob)
        .SetAppLovin(ids.applovin)
        .SetFyber(ids.fyber)
        .SetSmaato(ids.smaato)
        .SetInMobi(ids.inmobi)
        .SetIronSource(ids.ironsource)
        .SetVungle(ids.vungle)
        .SetEngineAds(ids.engineAds)
        .SetFacebook(SplitAtCommas(ids.facebook));
}

}  // namespace AdsTest
