/*
 * Fills the framework's context store with the settings of the game's services. Initialize opens
 * one context per service, reads typed values through Section and puts those that are present; a
 * missing or wrong one is logged and the rest carry on. A few values come from elsewhere: the
 * application id and hash secret from ServiceSettings, the event map from AttributionManager. The
 * cipher settings bypass the store and go straight to the analytics client. The ad networks'
 * identifiers follow at the end, read through the accessor functions, which give an empty text for
 * a missing entry.
 */
#include "game/app/Settings/ContextInitializer.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "framework/ads/AdsContext.h"
#include "framework/analytics/Enums/BufferType.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Context/ContextBuilder.h"
#include "framework/crash/CrashReporterSdkAdapterOptions.h"
#include "framework/crash/CrashReporterServiceConsts.h"
#include "framework/crash/ICrashReporterAdapterOptions.h"
#include "game/app/Settings/AnalyticsCipherSettings.h"
#include "game/app/Settings/ServiceSettings.h"
#include "game/rules/Attribution/AttributionManager.h"

namespace {

using Json = nlohmann::ordered_json;
using Corvane::Framework::Core::Context::ContextBuilder;
using Corvane::Framework::Core::Context::ContextDataBuilder;
using Corvane::Framework::Services::Analytics::SDK::Enums::BufferType;
using Corvane::Framework::Services::CrashReporter::CrashReporterSdkAdapterOptions;
using Corvane::Framework::Services::CrashReporter::CrashReporterServiceConsts;
using Corvane::Framework::Services::CrashReporter::ICrashReporterAdapterOptions;

constexpr const char* kAdsSection = "AdsContext";

// The typed values of one section of the settings; a value that is missing or of another kind is
// reported by its section and key.
class Section {
public:
    // json_ is initialised from name_, so name_ must stay declared before it: members are
    // initialised in declaration order, not in the order written here. The pointer is borrowed
    // from the settings and may be null, in which case every lookup reports its key as missing.
    explicit Section(std::string name) : name_(std::move(name)), json_(ServiceSettings::Section(name_)) {}

    std::optional<bool> Bool(const char* key) const {
        return Read<bool>(key, "boolean", [](const Json& v) { return v.is_boolean(); });
    }
    // The number is read as long long and range-checked before the cast, so 3000000000 is reported
    // instead of being cut down to some other int. A value written as 2.0 is a floating-point
    // number in JSON and is turned down as well.
    std::optional<int> Int(const char* key) const {
        const Json* v = Find(key);
        if (v && v->is_number_integer()) {
            const auto n = v->get<long long>();
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
                return static_cast<int>(n);
            }
        }
        Report(key, "whole number");
        return std::nullopt;
    }
    // is_number accepts whole numbers too, so both 1 and 0.5 are valid here.
    std::optional<float> Float(const char* key) const {
        return Read<float>(key, "number", [](const Json& v) { return v.is_number(); });
    }
    std::optional<std::string> Text(const char* key) const {
        return Read<std::string>(key, "text", [](const Json& v) { return v.is_string(); });
    }
    // An object whose members all pass `is`, converted member by member.
    template <class Map, class Is>
    std::optional<Map> Object(const char* key, const char* kind, Is is) const {
        // One bad member rejects the whole object, so a partly converted map is never returned:
        // {"a": "x", "b": 3} read as texts gives nullopt and one log line. An empty object passes
        // and gives an empty map, which is put like any other.
        const Json* v = Find(key);
        if (v && v->is_object()) {
            Map map;
            bool ok = true;
            for (const auto& [k, member] : v->items()) {
                if (!is(member)) {
                    ok = false;
                    break;
                }
                // The map type chosen by the caller decides what each member is converted to, so
                // the check passed as `is` must match that type.
                map.insert_or_assign(k, member.template get<typename Map::value_type::second_type>());
            }
            if (ok) {
                return map;
            }
        }
        Report(key, kind);
        return std::nullopt;
    }

    const std::string& name() const { return name_; }

private:
    // An absent section and an absent key look the same to the callers: both give null. A found
    // value is pointed to inside the settings' JSON, not copied.
    const Json* Find(const char* key) const {
        if (!json_) {
            return nullptr;
        }
        auto it = json_->find(key);
        return it != json_->end() ? &*it : nullptr;
    }
    template <class T, class Is>
    std::optional<T> Read(const char* key, const char* kind, Is is) const {
        // The kind is tested before get, because get throws when the JSON value is of an
        // incompatible kind.
        const Json* v = Find(key);
        if (v && is(*v)) {
            return v->get<T>();
        }
        Report(key, kind);
        return std::nullopt;
    }
    // Only the section, key and expected kind go to the log, never the value found, since some of
    // these settings are keys and tokens.
    void Report(const char* key, const char* kind) const {
        Engine::Debug::LogError("The service setting " + name_ + "/" + key + " is missing or not a " + kind +
                                "; it is left out");
    }

    std::string name_;
    const Json* json_;
};

// Puts the value when there is one.
template <class T>
void Put(ContextDataBuilder& builder, const char* key, const std::optional<T>& value) {
    // Without a value PutData is not called at all, so no placeholder or default is written for
    // the key.
    if (value) {
        builder.PutData(key, *value, false);
    }
}

// An empty list passes. One entry that is not text fails the list, and through Object the whole
// map it belongs to.
bool IsTextList(const Json& v) {
    if (!v.is_array()) {
        return false;
    }
    for (const Json& e : v) {
        if (!e.is_string()) {
            return false;
        }
    }
    return true;
}

// Looks the entry up afresh on each call, and each call for a missing entry logs an error again.
// The empty text returned then cannot be told from an entry that is itself empty; Initialize
// treats both as left out.
std::string AdsValue(const char* key) {
    return Section(kAdsSection).Text(key).value_or(std::string());
}

}  // namespace

std::string ContextInitializer::APPLICATION_ID_QUENDLE() {
    return ServiceSettings::ApplicationId();
}

std::string ContextInitializer::ADMOB_APP_IDENTIFIER() {
    return AdsValue("ADMOB_APP_IDENTIFIER");
}
std::string ContextInitializer::APPLOVIN_SDK_KEY() {
    return AdsValue("APPLOVIN_SDK_KEY");
}
std::string ContextInitializer::FYBER_APP_ID() {
    return AdsValue("FYBER_APP_ID");
}
std::string ContextInitializer::SMAATO_PUBLISHER_ID() {
    return AdsValue("SMAATO_PUBLISHER_ID");
}
std::string ContextInitializer::INMOBI_ACCOUNT_ID() {
    return AdsValue("INMOBI_ACCOUNT_ID");
}
std::string ContextInitializer::IRONSOURCE_APPLICATION_KEY() {
    return AdsValue("IRONSOURCE_APPLICATION_KEY");
}
std::string ContextInitializer::VUNGLE_APP_ID() {
    return AdsValue("VUNGLE_APP_ID");
}
std::string ContextInitializer::ENGINEADS_GAME_ID() {
    return AdsValue("ENGINEADS_GAME_ID");
}
// Several ids in one comma-separated text, which Initialize splits into a list.
std::string ContextInitializer::FACEBOOK_PLACEMENT_IDS() {
    return AdsValue("FACEBOOK_PLACEMENT_IDS");
}

// Each braced block fills one context, and its Section and data builder end with it. The section's
// name is also the context's name, so the settings and the store must agree on it; renaming one
// side alone would separate a service from its values.
void ContextInitializer::Initialize() {
    PayloadExtras payloadExtras;
    const ContextBuilder builder = ContextBuilder::Create();

    {
        const Section s("QNDLCoreComplianceService");
        ContextDataBuilder data = builder.BeginContext(s.name());
        Put(data, "disable-compliance-gdpr", s.Bool("disable-compliance-gdpr"));
        Put(data, "disable-compliance-ccpa", s.Bool("disable-compliance-ccpa"));
        Put(data, "disable-compliance-appleatt", s.Bool("disable-compliance-appleatt"));
    }
    {
        const Section s("ctx/core-attribution");
        ContextDataBuilder data = builder.BeginContext(s.name());
        Put(data, "skan-attr-window-time-limit", s.Int("skan-attr-window-time-limit"));
        // This map comes from AttributionManager and not from the settings. The optional is there
        // only to fit Put and always holds a value, so the entry is put on every run; the same
        // goes for the application id below.
        Put(data, "skan-custom-event-map",
            std::optional<AttributionEventMap>(AttributionManager::Instance().GetAttributionEventMap()));
    }
    {
        const Section s("AnalyticsService");
        ContextDataBuilder data = builder.BeginContext(s.name());
        Put(data, "AdjustAppToken", s.Text("AdjustAppToken"));
        Put(data, "ApplicationId", std::optional<std::string>(APPLICATION_ID_QUENDLE()));
        Put(data, "AdjustAttributionEventToken", s.Text("AdjustAttributionEventToken"));
        Put(data, "AdjustRevenueEventToken", s.Text("AdjustRevenueEventToken"));
        Put(data, "AdjustCustomEventTokenMap",
            s.Object<TokenMap>("AdjustCustomEventTokenMap", "object of texts",
                               [](const Json& v) { return v.is_string(); }));
        // Values 0 to 2 are cast to the enum; 3 or -1 gets the error below. The second branch runs
        // only for a number that was read, because Int has already reported a missing or wrong
        // one.
        if (std::optional<int> buffer = s.Int("BufferType"); buffer && *buffer >= 0 && *buffer <= 2) {
            data.PutData("BufferType", static_cast<BufferType>(*buffer), false);
        } else if (buffer) {
            Engine::Debug::LogError(
                "The service setting AnalyticsService/BufferType is no buffer type; it is left out");
        }
        data.PutData("PayloadExtras", payloadExtras, false);
        // The client's own settings, not the store's: its key, vector and seed.
        AnalyticsCipherSettings::Apply();
    }
    {
        const Section s("ctx/abservice");
        ContextDataBuilder data = builder.BeginContext(s.name());
        Put(data, "testimplementationpolicy", s.Int("testimplementationpolicy"));
    }
    {
        const Section s("AudioService");
        ContextDataBuilder data = builder.BeginContext(s.name());
        Put(data, "audio_data_list",
            s.Object<AudioDataList>("audio_data_list", "object of texts",
                                    [](const Json& v) { return v.is_string(); }));
        Put(data, "audio_delay_offset_dictionary",
            s.Object<AudioDelayOffsets>("audio_delay_offset_dictionary", "object of numbers",
                                        [](const Json& v) { return v.is_number(); }));
        // IsTextList checks each group down to its entries, so the conversion to the map's list
        // type meets nothing but texts.
        Put(data, "audio_group_list",
            s.Object<AudioGroupList>("audio_group_list", "object of text lists", IsTextList));
    }
    {
        const Section s("GameLinks");
        ContextDataBuilder data = builder.BeginContext(s.name());
        Put(data, "SupportMailAddress", s.Text("SupportMailAddress"));
        Put(data, "SupportMailSubject", s.Text("SupportMailSubject"));
        Put(data, "StoreLink", s.Text("StoreLink"));
    }
    {
        const Section s(ServiceSettings::SecretContext);
        ContextDataBuilder data = builder.BeginContext(s.name());
        // The secret is fetched from ServiceSettings instead of through s, so its absence gives a
        // warning that states the consequence, not Section's general error. The other entries of
        // this context are put either way.
        if (std::optional<std::string> secret = ServiceSettings::HashSecretCode()) {
            data.PutData(ServiceSettings::HashSecretCodeKey, *secret, false);
        } else {
            Engine::Debug::LogWarning(
                std::string("The deployment's settings give no ") + ServiceSettings::SecretContext + "/" +
                ServiceSettings::HashSecretCodeKey + "; the consent API's requests go unsigned");
        }
        Put(data, "RollbackTimeScaleValue", s.Float("RollbackTimeScaleValue"));
        Put(data, "GDPRSkipConsentApproval", s.Bool("GDPRSkipConsentApproval"));
        Put(data, "CCPASkipConsentApproval", s.Bool("CCPASkipConsentApproval"));
        // The links are independent of each other: one that is missing is logged and the remaining
        // ones are still put.
        for (const char* key :
             {"TermsOfServiceUrl", "PrivacyPolicyUrl", "CorvanePrivacyPolicyUrl", "LegalAdsUrl"}) {
            Put(data, key, s.Text(key));
        }
    }
    {
        const Section s(CrashReporterServiceConsts::Context::Name);
        ContextDataBuilder data = builder.BeginContext(s.name());
        if (std::optional<int> adapter = s.Int(CrashReporterServiceConsts::Context::KeyAdapter)) {
            data.PutData(CrashReporterServiceConsts::Context::KeyAdapter,
                         static_cast<CrashReporterServiceConsts::AdapterNames>(*adapter), false);
        }
        // Options are created only when there is a key to put in them. The explicit conversion
        // passes the pointer under its interface type, so PutData is called with that type and not
        // with the concrete class.
        if (std::optional<std::string> apiKey = s.Text("ApiKey")) {
            auto options = std::make_shared<CrashReporterSdkAdapterOptions>();
            options->ApiKey(*apiKey);
            data.PutData(CrashReporterServiceConsts::Context::KeyAdapterOptions,
                         std::shared_ptr<ICrashReporterAdapterOptions>(std::move(options)), false);
        }
    }
    // The ad networks' identifiers, last, through the ad service's own builder (which keeps an
    // entry already in the store). An identifier the settings leave out is not written.
    namespace Ads = Corvane::Framework::Services::Advertising;
    // Turns the accessors' empty text back into "no value", so that an identifier left out of the
    // settings reaches the builder as nullopt and not as an empty string.
    const auto value = [](const std::string& text) {
        return text.empty() ? std::nullopt : std::optional<std::string>(text);
    };
    // Stays nullopt when there is no text; the list comes into being only when it will hold at
    // least one entry.
    std::optional<Ads::AdsContext::TextList> placements;
    if (const std::string text = FACEBOOK_PLACEMENT_IDS(); !text.empty()) {
        placements.emplace();
        std::size_t start = 0;
        // Cuts at each comma: "a,b,c" gives "a" and "b" here, and the last piece, "c", is added
        // after the loop. A text without a comma skips the loop and becomes a single entry. Pieces
        // are not trimmed, so a space after a comma stays part of the id.
        for (std::size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
            placements->push_back(text.substr(start, comma - start));
            start = comma + 1;
        }
        placements->push_back(text.substr(start));
    }
    // Each accessor reads its own entry, so every missing identifier gets its own log line and
    // does not hold back the others.
    Ads::AdsContext::Builder::Create(Corvane::Framework::Core::Context::Context::GetInstance())
        .SetAdmob(value(ADMOB_APP_IDENTIFIER()))
        .SetAppLovin(value(APPLOVIN_SDK_KEY()))
        .SetFyber(value(FYBER_APP_ID()))
        .SetSmaato(value(SMAATO_PUBLISHER_ID()))
        .SetInMobi(value(INMOBI_ACCOUNT_ID()))
        .SetIronSource(value(IRONSOURCE_APPLICATION_KEY()))
        .SetVungle(value(VUNGLE_APP_ID()))
        .SetEngineAds(value(ENGINEADS_GAME_ID()))
        .SetFacebook(placements);
}
