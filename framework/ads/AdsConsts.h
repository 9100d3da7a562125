/*
 * Gathers the fixed texts of the ads module: its version, the names under which network
 * credentials are stored, and the message templates for checking network parameters. AdsContext
 * writes and reads through the same key constants, so the two sides cannot drift apart.
 */
#pragma once

namespace Corvane::Framework::Services::Advertising {

// Holds compile-time constants only, so there is no need to create an instance.
class AdsConsts {
public:
    // The ads module's version.
    static constexpr const char* SdkVersion = "4.0.0";

    // The configuration context of the mediated networks' credentials, and its keys.
    class Context {
    public:
        // The context that AdsContext's Builder creates on its first write and its Fetcher reads
        // from.
        static constexpr const char* Name = "AdsContext";
        static constexpr const char* KeyAdmobAppIdentifier = "admobappidentifier";
        static constexpr const char* KeyApplovinSdkKey = "applovinsdkkey";
        // The two Chartboost credentials have separate keys, so one can lack a value while the
        // other has one.
        static constexpr const char* KeyChartboostAppID = "chartboostappid";
        static constexpr const char* KeyChartboostAppSignature = "chartboostappsignature";
        // Holds a list of strings, as does the AdColony zone key below; AdsContext stores the
        // remaining keys as single strings.
        static constexpr const char* KeyFacebookPlacementIds = "facebookplacementids";
        static constexpr const char* KeyAdcolonyAppID = "adcolonyappid";
        static constexpr const char* KeyAdcolonyUserID = "adcolonyuserid";
        static constexpr const char* KeyAdcolonyAllZoneIds = "adcolonyallzoneids";
        static constexpr const char* KeyFyberAppID = "fyberappid";
        static constexpr const char* KeyIronsourceApplicationKey = "ironsourceapplicationkey";
        static constexpr const char* KeyVungleAppID = "vungleappid";
        static constexpr const char* KeyEngineadsGameID = "engineadsgameid";
        static constexpr const char* KeySmaatoPublisherID = "smaatopublisherid";
        static constexpr const char* KeyInmobiAccountID = "inmobiaccountid";
    };

    // The messages of a network parameter check: {0} is the parameter, {1} the full class name of
    // the network adapter.
    class ErrorString {
    public:
        // For a parameter the adapter does not know, in contrast to the three below, which concern
        // one it needs.
        static constexpr const char* XParameterNotKnownToYAdNetwork =
            "'{0}' Parameter is NOT known by '{1}' Ad Network but it was tried to set. Please contact with "
            "developer.";
        static constexpr const char* XParameterRequiredForYAdNetwork =
            "'{0}' Parameter is required for '{1}' Ad Network to make it work properly. Please use "
            "AdsContext.Builder class to set this parameter. Otherwise Ad Framework will not work.";
        // Null and empty have messages of their own, so the log or error text tells which of the
        // two was passed.
        static constexpr const char* XParameterCannotBeNullForYAdNetwork =
            "'{0}' Parameter cannot be NULL for '{1}' Ad Network to make it work properly. Please use "
            "AdsContext.Builder class to set this parameter. Otherwise Ad Framework will not work.";
        static constexpr const char* XParameterCannotBeEmptyForYAdNetwork =
            "'{0}' Parameter cannot be EMPTY for '{1}' Ad Network to make it work properly. Please use "
            "AdsContext.Builder class to set this parameter. Otherwise Ad Framework will not work.";
    };
};

}  // namespace Corvane::Framework::Services::Advertising
