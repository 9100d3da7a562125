#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/TypeName.h"
#include "base/Value.h"
#include "framework/ads/AdsConsts.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Advertising {

// A value of the ads context that is not of the type its reader asks for.
class AdsContextCastError : public std::bad_cast {
public:
    AdsContextCastError(const std::string& key, const std::type_info& stored, const std::type_info& wanted)
        : message_("Unable to cast the value of '" + key + "' in AdsContext from " +
                   Base::TypeNameOf(stored) + " to " + Base::TypeNameOf(wanted)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The credentials of the mediated ad networks in the configuration context "AdsContext": written
// once at start-up through the Builder, read back through the Fetcher. Texts are std::string,
// lists std::vector<std::string>; a key may be present without a value.
class AdsContext {
public:
    using TextList = std::vector<std::string>;

    // Writes keys that are not there yet: a key once written keeps its first value, and a later
    // write of it is only logged at Debug. None is stored as a present key without a value.
    class Builder {
    public:
        static Builder Create(Core::Context::Context& context) { return Builder(context); }

        Builder& SetAdmob(std::optional<std::string> appId);
        Builder& SetAppLovin(std::optional<std::string> sdkKey);
        // "chartboostappid", then "chartboostappsignature".
        Builder& SetChartboost(std::optional<std::string> appId, std::optional<std::string> appSignature);
        Builder& SetFacebook(std::optional<TextList> placementIds);
        // "adcolonyappid", then "adcolonyuserid", then "adcolonyallzoneids".
        Builder& SetAdColony(std::optional<std::string> appId, std::optional<TextList> allZoneIds,
                             std::optional<std::string> userId);
        Builder& SetFyber(std::optional<std::string> appId);
        Builder& SetIronSource(std::optional<std::string> applicationKey);
        Builder& SetVungle(std::optional<std::string> appId);
        Builder& SetEngineAds(std::optional<std::string> gameId);
        Builder& SetSmaato(std::optional<std::string> publisherId);
        Builder& SetInMobi(std::optional<std::string> accountId);

    private:
        explicit Builder(Core::Context::Context& context);
        void SetData(const std::string& key, Base::Value data);

        Logging::Logger* _logger;
        Core::Context::Context* _context;
        bool _overwriteKeys = false;
    };

    // Reads the credentials; a missing context, a missing key and a key without a value all
    // read as none.
    class Fetcher {
    public:
        static Fetcher Create(const Core::Context::Context& context) { return Fetcher(context); }

        std::optional<std::string> GetAdmobAppIdentifier() const;
        std::optional<std::string> GetAppLovinSdkKey() const;
        std::optional<std::string> GetChartboostAppId() const;
        std::optional<std::string> GetChartboostAppSignature() const;
        std::optional<TextList> GetFacebookPlacementIds() const;
        std::optional<std::string> GetAdColonyAppId() const;
        std::optional<std::string> GetAdColonyUserId() const;
        std::optional<TextList> GetAdColonyAllZoneIds() const;
        std::optional<std::string> GetFyberAppId() const;
        std::optional<std::string> GetIronSourceApplicationKey() const;
        std::optional<std::string> GetVungleAppId() const;
        std::optional<std::string> GetEngineAdsGameId() const;
        std::optional<std::string> GetSmaatoPublisherId() const;
        std::optional<std::string> GetInMobiAccountId() const;

        // The value of a key as a T. Throws AdsContextCastError for a value of another type, and
        // std::runtime_error ("<key> is required for AdsContext") for none when required.
        template <class T>
        std::optional<T> GetData(const std::string& key, bool required) const {
            const Base::Value value = _context->GetData(AdsConsts::Context::Name, key);
            if (value.HasValue()) {
                if (const T* typed = value.TryGet<T>()) {
                    return *typed;
                }
                throw AdsContextCastError(key, value.Type(), typeid(T));
            }
            if (required) {
                throw std::runtime_error(key + " is required for AdsContext");
            }
            return std::nullopt;
        }

    private:
        explicit Fetcher(const Core::Context::Context& context) : _context(&context) {}

        const Core::Context::Context* _context;
    };
};

}  // namespace Corvane::Framework::Services::Advertising
