/*
 * Registers InMobi on Android as a generic entry, identified by a name string, and builds its
 * configuration from the account id.
 */
#include "framework/ads/Networks/InMobiAndroid.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

NetworkParameterBuilder::ParameterModel InMobiAndroid::Model() {
    return {{"accountid", NetworkParameterBuilder::OptRequired}};
}

void InMobiAndroid::Setup() {
    InitGeneric("InMobiAndroid");
}

InMobiAndroid::InMobiAndroid(std::optional<std::string> accountId) : MediatedNetworkAdapter(Model()) {
    Setup();
    // The key is all lower case, as in Model(), unlike accountId.
    NetworkConfiguration = CreateBuilder().Set("accountid", std::move(accountId)).Build();
}

}  // namespace Corvane::Framework::Services::Advertising
