/*
 * Gives compile-time names to the 65 keys under which texts are looked up, so that a misspelt
 * constant fails to compile, whereas a misspelt string would show only at run time, as the key in
 * braces from Translator::GetPhrase. Each constant is a view of a string literal, so it stays
 * valid for the whole run. Translator takes its keys from the loaded data and not from here, so a
 * new key also needs an entry in each language's table and in All. The size of All is fixed by
 * hand: too many entries do not compile, but too few leave empty views at its end.
 */
#pragma once

#include <array>
#include <string_view>

namespace Corvane::Framework::Services::Compliance::Localization {

// The keys of the phrase tables: each constant is its own name. Every table of every language holds
// exactly these keys.
class Phrase {
public:
    // Notice
    static constexpr std::string_view Notice_Title = "Notice_Title";
    // This group has three body keys beside a single title and a single accept key. Each is an
    // entry of its own in a table: when one is missing, the other two still resolve and only that
    // one shows as its key in braces.
    static constexpr std::string_view Notice_BodyForLegalUpdate = "Notice_BodyForLegalUpdate";
    static constexpr std::string_view Notice_BodyForNewPlayers = "Notice_BodyForNewPlayers";
    static constexpr std::string_view Notice_BodyForExistingPlayers = "Notice_BodyForExistingPlayers";
    // Renaming a key means changing the constant, its string and the entry in each table together.
    // The compiler checks only the constant: if just the string became "Notice_Agree", the lookup
    // would find nothing and give "{Notice_Agree}".
    static constexpr std::string_view Notice_Accept = "Notice_Accept";
    // Consent
    static constexpr std::string_view Consent_Title = "Consent_Title";
    static constexpr std::string_view Consent_Body = "Consent_Body";
    // Keys are compared character by character, so "consent_accept" in a table would not match
    // this one.
    static constexpr std::string_view Consent_Accept = "Consent_Accept";
    static constexpr std::string_view Consent_Deny = "Consent_Deny";
    static constexpr std::string_view Consent_Ok = "Consent_Ok";
    // On and off are two separate texts and not one text with a parameter: the caller picks the
    // key, and Translator knows nothing of the state.
    static constexpr std::string_view Consent_On = "Consent_On";
    static constexpr std::string_view Consent_Off = "Consent_Off";
    // CCPA
    static constexpr std::string_view CCPA_DontSellMyPersonalInformation_Title =
        "CCPA_DontSellMyPersonalInformation_Title";
    static constexpr std::string_view CCPA_DontSellMyPersonalInformation_Body =
        "CCPA_DontSellMyPersonalInformation_Body";
    // The Confirmation keys differ from the pair above by a single word in the middle. Mixing them
    // up compiles and resolves, so it shows only as the wrong text on screen.
    static constexpr std::string_view CCPA_DontSellMyPersonalInformationConfirmation_Title =
        "CCPA_DontSellMyPersonalInformationConfirmation_Title";
    static constexpr std::string_view CCPA_DontSellMyPersonalInformationConfirmation_Body =
        "CCPA_DontSellMyPersonalInformationConfirmation_Body";
    static constexpr std::string_view CCPA_EnableLimitedDataSharing_Title =
        "CCPA_EnableLimitedDataSharing_Title";
    static constexpr std::string_view CCPA_EnableLimitedDataSharing_Body =
        "CCPA_EnableLimitedDataSharing_Body";
    static constexpr std::string_view CCPA_EnableLimitedDataSharingConfirmation_Title =
        "CCPA_EnableLimitedDataSharingConfirmation_Title";
    static constexpr std::string_view CCPA_EnableLimitedDataSharingConfirmation_Body =
        "CCPA_EnableLimitedDataSharingConfirmation_Body";
    // Unlike the titles and bodies above, this key and the next three name no particular CCPA
    // page. A change to such a text shows wherever its key is used.
    static constexpr std::string_view CCPA_Back = "CCPA_Back";
    static constexpr std::string_view CCPA_Confirm = "CCPA_Confirm";
    static constexpr std::string_view CCPA_TurnOffRelevantAds = "CCPA_TurnOffRelevantAds";
    static constexpr std::string_view CCPA_TurnOnRelevantAds = "CCPA_TurnOnRelevantAds";
    // Show my data
    static constexpr std::string_view ShowMyData_Title = "ShowMyData_Title";
    // Whether a text takes parameters is decided by the table and not by the key: any text may
    // hold "{0}", "{1}" and so on. Asked for without parameters, it comes back with its
    // placeholders still in it.
    static constexpr std::string_view ShowMyData_Body = "ShowMyData_Body";
    static constexpr std::string_view ShowMyData_EmailTitle = "ShowMyData_EmailTitle";
    static constexpr std::string_view ShowMyData_EnterCode = "ShowMyData_EnterCode";
    static constexpr std::string_view ShowMyData_Submit = "ShowMyData_Submit";
    static constexpr std::string_view ShowMyData_EmailMessage = "ShowMyData_EmailMessage";
    // Privacy settings
    static constexpr std::string_view PrivacySettings_TermsOfService = "PrivacySettings_TermsOfService";
    // The doubled word is intended to stay: the first part is the group, the second the entry, and
    // the tables hold the key in this form.
    static constexpr std::string_view PrivacySettings_PrivacySettings = "PrivacySettings_PrivacySettings";
    static constexpr std::string_view PrivacySettings_DeleteMyData = "PrivacySettings_DeleteMyData";
    static constexpr std::string_view PrivacySettings_ShowMyData = "PrivacySettings_ShowMyData";
    static constexpr std::string_view PrivacySettings_ChangeConsentStatus =
        "PrivacySettings_ChangeConsentStatus";
    // A separate text from CCPA_DontSellMyPersonalInformation_Title, so rewording one leaves the
    // other as it was.
    static constexpr std::string_view PrivacySettings_DontSellMyPersonalInformation =
        "PrivacySettings_DontSellMyPersonalInformation";
    static constexpr std::string_view PrivacySettings_EnableLimitedDataSharing =
        "PrivacySettings_EnableLimitedDataSharing";
    // Delete my data
    static constexpr std::string_view DeleteMyData_Title = "DeleteMyData_Title";
    static constexpr std::string_view DeleteMyData_Body = "DeleteMyData_Body";
    // Easily confused with DeleteMyDataConfirmation_Body and
    // DeleteMyDataConfirmation_ConfirmationBody below, which belong to the second confirmation.
    static constexpr std::string_view DeleteMyData_ConfirmationBody = "DeleteMyData_ConfirmationBody";
    static constexpr std::string_view DeleteMyData_Yes = "DeleteMyData_Yes";
    static constexpr std::string_view DeleteMyData_Cancel = "DeleteMyData_Cancel";
    // Delete my data, second confirmation
    static constexpr std::string_view DeleteMyDataConfirmation_Title = "DeleteMyDataConfirmation_Title";
    static constexpr std::string_view DeleteMyDataConfirmation_Body = "DeleteMyDataConfirmation_Body";
    static constexpr std::string_view DeleteMyDataConfirmation_ConfirmationBody =
        "DeleteMyDataConfirmation_ConfirmationBody";
    static constexpr std::string_view DeleteMyDataConfirmation_Yes = "DeleteMyDataConfirmation_Yes";
    static constexpr std::string_view DeleteMyDataConfirmation_Cancel = "DeleteMyDataConfirmation_Cancel";
    // Deleted data
    static constexpr std::string_view DeletedData_Title = "DeletedData_Title";
    static constexpr std::string_view DeletedData_Body = "DeletedData_Body";
    static constexpr std::string_view DeletedData_Ok = "DeletedData_Ok";
    // Success
    static constexpr std::string_view Success_Title = "Success_Title";
    static constexpr std::string_view Success_Body = "Success_Body";
    static constexpr std::string_view Success_Ok = "Success_Ok";
    // Confirmation code
    static constexpr std::string_view Confirmation_Title = "Confirmation_Title";
    // A plain search for "Confirmation_Body" also finds the longer CCPA and DeleteMyData keys that
    // end the same way; only the keys that begin with "Confirmation_" belong to this group.
    static constexpr std::string_view Confirmation_Body = "Confirmation_Body";
    static constexpr std::string_view Confirmation_Code = "Confirmation_Code";
    static constexpr std::string_view Confirmation_RequestNewCode = "Confirmation_RequestNewCode";
    static constexpr std::string_view Confirmation_Submit = "Confirmation_Submit";
    static constexpr std::string_view Confirmation_CodeMessage = "Confirmation_CodeMessage";
    // Error
    static constexpr std::string_view Error_Title = "Error_Title";
    static constexpr std::string_view Error_Body = "Error_Body";
    // Each group with an Ok key has its own text for it, so rewording it everywhere takes one
    // change per group in each table.
    static constexpr std::string_view Error_Ok = "Error_Ok";
    // Connection error
    static constexpr std::string_view Connection_Error_Title = "Connection_Error_Title";
    // The only group with an underscore inside its name: cutting this key at the first underscore
    // would give "Connection" and "Error_Body", not the group.
    static constexpr std::string_view Connection_Error_Body = "Connection_Error_Body";
    // A key added after this one goes at the end of All as well, whose size then rises from 65 to
    // 66. No key may be called "language": Translator::SetTranslationsFromJson reads that entry as
    // the name of the language and skips it as a text.
    static constexpr std::string_view Connection_Error_Ok = "Connection_Error_Ok";

    // Every key, in the order above.
    static constexpr std::array<std::string_view, 65> All = {
        Notice_Title,
        Notice_BodyForLegalUpdate,
        Notice_BodyForNewPlayers,
        Notice_BodyForExistingPlayers,
        Notice_Accept,
        Consent_Title,
        Consent_Body,
        Consent_Accept,
        Consent_Deny,
        Consent_Ok,
        Consent_On,
        Consent_Off,
        CCPA_DontSellMyPersonalInformation_Title,
        CCPA_DontSellMyPersonalInformation_Body,
        CCPA_DontSellMyPersonalInformationConfirmation_Title,
        CCPA_DontSellMyPersonalInformationConfirmation_Body,
        CCPA_EnableLimitedDataSharing_Title,
        CCPA_EnableLimitedDataSharing_Body,
        CCPA_EnableLimitedDataSharingConfirmation_Title,
        CCPA_EnableLimitedDataSharingConfirmation_Body,
        CCPA_Back,
        CCPA_Confirm,
        CCPA_TurnOffRelevantAds,
        CCPA_TurnOnRelevantAds,
        ShowMyData_Title,
        ShowMyData_Body,
        ShowMyData_EmailTitle,
        ShowMyData_EnterCode,
        ShowMyData_Submit,
        ShowMyData_EmailMessage,
        PrivacySettings_TermsOfService,
        PrivacySettings_PrivacySettings,
        PrivacySettings_DeleteMyData,
        PrivacySettings_ShowMyData,
        PrivacySettings_ChangeConsentStatus,
        PrivacySettings_DontSellMyPersonalInformation,
        PrivacySettings_EnableLimitedDataSharing,
        DeleteMyData_Title,
        DeleteMyData_Body,
        DeleteMyData_ConfirmationBody,
        DeleteMyData_Yes,
        DeleteMyData_Cancel,
        DeleteMyDataConfirmation_Title,
        DeleteMyDataConfirmation_Body,
        DeleteMyDataConfirmation_ConfirmationBody,
        DeleteMyDataConfirmation_Yes,
        DeleteMyDataConfirmation_Cancel,
        DeletedData_Title,
        DeletedData_Body,
        DeletedData_Ok,
        Success_Title,
        Success_Body,
        Success_Ok,
        Confirmation_Title,
        Confirmation_Body,
        Confirmation_Code,
        Confirmation_RequestNewCode,
        Confirmation_Submit,
        Confirmation_CodeMessage,
        Error_Title,
        Error_Body,
        Error_Ok,
        Connection_Error_Title,
        Connection_Error_Body,
        Connection_Error_Ok,
    };
};

}  // namespace Corvane::Framework::Services::Compliance::Localization
