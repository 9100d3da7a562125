/*
 * Stores the ad networks' credentials in a named configuration context and reads them back with
 * their types. Each Builder setter turns its arguments into values and passes them to SetData,
 * which creates the context when needed and leaves an existing key as it is. The Fetcher getters
 * go through the GetData template with the type the matching setter stored. Setter and getter must
 * therefore agree on both key and type: a mismatch of type throws AdsContextCastError, and a
 * mismatch of key reads as none.
 */
#include "framework/ads/AdsContext.h"

#include <utility>

namespace Corvane::Framework::Services::Advertising {

namespace {

using Keys = AdsConsts::Context;

// None becomes a Value without content, whereas an empty string is still a value and is read back
// as one.
Base::Value Text(std::optional<std::string> text) {
    return text ? Base::Value(std::move(*text)) : Base::Value();
}

// An empty list likewise stays a value: the Fetcher returns a list with no elements, not none.
Base::Value List(std::optional<AdsContext::TextList> list) {
    return list ? Base::Value(std::move(*list)) : Base::Value();
}

}  // namespace

// The context is held by pointer and not owned, so it must outlive the Builder.
AdsContext::Builder::Builder(Core::Context::Context& context)
    : _logger(&Logging::Logger::Factory::Create<AdsContext>()), _context(&context) {}

void AdsContext::Builder::SetData(const std::string& key, Base::Value data) {
    // The context is created by the first write, so a Builder on which no setter is called leaves
    // the configuration untouched.
    if (!_context->HasContext(Keys::Name)) {
        _context->CreateContext(Keys::Name, false);
    }
    // Only reports the clash; whether the old value stays is decided by the flag passed to
    // PutData. With _overwriteKeys at its initial false, SetAdmob("a") followed by SetAdmob("b")
    // leaves "a".
    if (_context->ContainsData(Keys::Name, key)) {
        _logger->Debug("Context has already data for key: {0}. {1}", key,
                       _overwriteKeys ? "Overwriting with new one." : "Cannot be overwritten.");
    }
    // The context exists and the key is one of ours, never empty: the write cannot be refused.
    (void)_context->PutData(Keys::Name, key, std::move(data), _overwriteKeys);
}

// Returns the Builder itself, as the other setters do, so that calls can be chained.
AdsContext::Builder& AdsContext::Builder::SetAdmob(std::optional<std::string> appId) {
    SetData(Keys::KeyAdmobAppIdentifier, Text(std::move(appId)));
    return *this;
}

AdsContext::Builder& AdsContext::Builder::SetAppLovin(std::optional<std::string> sdkKey) {
    SetData(Keys::KeyApplovinSdkKey, Text(std::move(sdkKey)));
    return *this;
}

AdsContext::Builder& AdsContext::Builder::SetChartboost(std::optional<std::string> appId,
                                                        std::optional<std::string> appSignature) {
    // Each key is guarded on its own: if only the app id was stored before, it keeps its old value
    // while the signature is still written.
    SetData(Keys::KeyChartboostAppID, Text(std::move(appId)));
    SetData(Keys::KeyChartboostAppSignature, Text(std::move(appSignature)));
    return *this;
}

AdsContext::Builder& AdsContext::Builder::SetFacebook(std::optional<TextList> placementIds) {
    SetData(Keys::KeyFacebookPlacementIds, List(std::move(placementIds)));
    return *this;
}

// The zone ids come before the user id in the parameters but are written last, so take care when
// matching arguments to keys.
AdsContext::Builder& AdsContext::Builder::SetAdColony(std::optional<std::string> appId,
                                                      std::optional<TextList> allZoneIds,
                                                      std::optional<std::string> userId) {
    SetData(Keys::KeyAdcolonyAppID, Text(std::move(appId)));
    SetData(Keys::KeyAdcolonyUserID, Text(std::move(userId)));
    SetData(Keys::KeyAdcolonyAllZoneIds, List(std::move(allZoneIds)));
    return *this;
}

AdsContext::Builder& AdsContext::Builder::SetFyber(std::optional<std::string> appId) {
    SetData(Keys::KeyFyberAppID, Text(std::move(appId)));
    return *this;
}

AdsContext::Builder& AdsContext::Builder::SetIronSource(std::optional<std::string> applicationKey) {
    SetData(Keys::KeyIronsourceApplicationKey, Text(std::move(applicationKey)));
    return *this;
}

AdsContext::Builder& AdsContext::Builder::SetVungle(std::optional<std::string> appId) {
    SetData(Keys::KeyVungleAppID, Text(std::move(appId)));
    return *this;
}

AdsContext::Builder& AdsContext::Builder::SetEngineAds(std::optional<std::string> gameId) {
    SetData(Keys::KeyEngineadsGameID, Text(std::move(gameId)));
    return *this;
}

AdsContext::Builder& AdsContext::Builder::SetSmaato(std::optional<std::string> publisherId) {
    SetData(Keys::KeySmaatoPublisherID, Text(std::move(publisherId)));
    return *this;
}

AdsContext::Builder& AdsContext::Builder::SetInMobi(std::optional<std::string> accountId) {
    SetData(Keys::KeyInmobiAccountID, Text(std::move(accountId)));
    return *this;
}

// Passing false for required makes a missing credential read as none instead of throwing
// std::runtime_error; the other getters do the same.
std::optional<std::string> AdsContext::Fetcher::GetAdmobAppIdentifier() const {
    return GetData<std::string>(Keys::KeyAdmobAppIdentifier, false);
}

std::optional<std::string> AdsContext::Fetcher::GetAppLovinSdkKey() const {
    return GetData<std::string>(Keys::KeyApplovinSdkKey, false);
}

std::optional<std::string> AdsContext::Fetcher::GetChartboostAppId() const {
    return GetData<std::string>(Keys::KeyChartboostAppID, false);
}

std::optional<std::string> AdsContext::Fetcher::GetChartboostAppSignature() const {
    return GetData<std::string>(Keys::KeyChartboostAppSignature, false);
}

// Must ask for TextList, the type List stores; asking for a std::string would throw
// AdsContextCastError once a list is present.
std::optional<AdsContext::TextList> AdsContext::Fetcher::GetFacebookPlacementIds() const {
    return GetData<TextList>(Keys::KeyFacebookPlacementIds, false);
}

std::optional<std::string> AdsContext::Fetcher::GetAdColonyAppId() const {
    return GetData<std::string>(Keys::KeyAdcolonyAppID, false);
}

std::optional<std::string> AdsContext::Fetcher::GetAdColonyUserId() const {
    return GetData<std::string>(Keys::KeyAdcolonyUserID, false);
}

std::optional<AdsContext::TextList> AdsContext::Fetcher::GetAdColonyAllZoneIds() const {
    return GetData<TextList>(Keys::KeyAdcolonyAllZoneIds, false);
}

std::optional<std::string> AdsContext::Fetcher::GetFyberAppId() const {
    return GetData<std::string>(Keys::KeyFyberAppID, false);
}

std::optional<std::string> AdsContext::Fetcher::GetIronSourceApplicationKey() const {
    return GetData<std::string>(Keys::KeyIronsourceApplicationKey, false);
}

// A returned optional may hold an empty string if one was stored, so a caller that needs a usable
// id has to check for both none and empty.
std::optional<std::string> AdsContext::Fetcher::GetVungleAppId() const {
    return GetData<std::string>(Keys::KeyVungleAppID, false);
}

std::optional<std::string> AdsContext::Fetcher::GetEngineAdsGameId() const {
    return GetData<std::string>(Keys::KeyEngineadsGameID, false);
}

std::optional<std::string> AdsContext::Fetcher::GetSmaatoPublisherId() const {
    return GetData<std::string>(Keys::KeySmaatoPublisherID, false);
}

// Returns a copy of the stored text, so the result does not depend on the context's lifetime.
std::optional<std::string> AdsContext::Fetcher::GetInMobiAccountId() const {
    return GetData<std::string>(Keys::KeyInmobiAccountID, false);
}

}  // namespace Corvane::Framework::Services::Advertising
