/*
 * Checks the consent phrases from the shipped tables up to the text a caller receives: table
 * contents, the choice of language, formatting, custom fonts, texts sent by a server and the
 * reading of the device locale. Most of it goes through the static Translator, which holds one
 * current translator; a change of language replaces that object, so the tests call Instance()
 * again after each step. The formatting tests build their own Translator from a small map and
 * leave the current one alone. Many checks read the captured log, because switches, unknown keys
 * and rejected input are reported there.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/Format.h"
#include "base/ScopeGuard.h"
#include "engine/Debug.h"
#include "engine/SystemLanguage.h"
#include "framework/consent/Localization/Phrase.h"
#include "framework/consent/Localization/Phrases/PhraseTable.h"
#include "framework/consent/Localization/SupportedLanguage.h"
#include "framework/consent/Localization/SupportedLanguagePrototype.h"
#include "framework/consent/Localization/Translator.h"
#include "framework/core/Logging/Logger.h"
#include "tests/framework/consent/DialogTestSupport.h"

namespace LocalizationTests {

using namespace Corvane::Framework::Services::Compliance::Localization;
using Corvane::Framework::Logging::LogLevel;
using Engine::LogType;
using Engine::SystemLanguage;

// The languages whose tables are loaded and checked below. The size is written out, so a removed
// entry without a new size would leave a zero value at the end, which is no supported language.
constexpr std::array<SupportedLanguage, 10> kLanguages{
    SupportedLanguage::EN, SupportedLanguage::FR,   SupportedLanguage::DE, SupportedLanguage::IT,
    SupportedLanguage::JP, SupportedLanguage::KR,   SupportedLanguage::RU, SupportedLanguage::ES,
    SupportedLanguage::CH, SupportedLanguage::CH_TW};

// Adds to the shipped-resources player a count of the language switches seen in the log.
class LocalizationTest : public DialogTest::ResourcesTest {
protected:
    void SetUp() override {
        DialogTest::ResourcesTest::SetUp();
        // Switches() depends on logged messages, so the translator's logger is opened to Debug
        // level before a test body runs.
        Translator::logger().Level(LogLevel::Debug);
    }
    // Counts the log lines that announce a switch, as a running total since the log was last
    // cleared. The cast lets this const method call Log(); nothing is changed through it.
    std::size_t Switches() const {
        std::size_t n = 0;
        for (const std::string& line : const_cast<LocalizationTest*>(this)->Log().Lines(LogType::Log)) {
            // The comparison yields 0 or 1, so a line is counted once however often it holds the
            // text.
            n += line.find("Switching to language: ") != std::string::npos;
        }
        return n;
    }
};

// Collects what the first capture group of the pattern matched, without repeats and in sorted
// order: "{1} or {0} or {1}" with the placeholder pattern gives "0" and "1". A pattern without a
// group would only yield empty strings.
std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it) {
        found.insert((*it)[1].str());
    }
    return found;
}

// The size check, the lookup of each key and the uniqueness check at the end work together: 65
// distinct keys, all found in a table of 65 entries, leave no room for an extra or misspelt key.
TEST_F(LocalizationTest, EveryTableHoldsTheSixtyFiveKeysWithOnlyTheirPlaceholdersAndLinks) {
    const std::regex placeholder(R"(\{(\d+)\})");
    const std::regex link(R"(<link="([^"]*)\">)");
    // The markup the tables use: colours, bold and links, nothing else.
    const std::regex tag(R"(<([^>]*)>)");
    // Applied with regex_match, so the whole inside of a tag must fit: "color=#1078FC" passes,
    // "color=#1078fc" does not. Link ids are only checked for letters here; whether an id is known
    // is tested separately.
    const std::regex allowedTag(R"(/?b|color=#[0-9A-F]{6}|/color|link="[A-Za-z]+"|/link)");
    const std::set<std::string> kLinkIds{"tosLink", "privacyPolicyLink", "legalAds"};
    for (SupportedLanguage language : kLanguages) {
        SCOPED_TRACE(Base::EnumName(language));
        const Phrases::PhraseMap table = Phrases::PhraseTable::Load(language);
        ASSERT_EQ(table.size(), 65u);
        for (std::string_view key : Phrase::All) {
            const auto it = table.find(key);
            // Fatal, because the iterator is dereferenced right below.
            ASSERT_NE(it, table.end()) << key;
            // Stays empty for keys not named below, so a single placeholder in one of their texts
            // is a failure.
            std::set<std::string> allowed;
            if (key == Phrase::Notice_BodyForNewPlayers || key == Phrase::Consent_Body) {
                allowed = {"0"};
            } else if (key == Phrase::Notice_BodyForExistingPlayers) {
                allowed = {"0", "1"};
            }
            const auto used = Matches(it->second, placeholder);
            // A subset test: a translation may leave a placeholder out but may not use one outside
            // the list. {"1"} against {"0"} fails, an empty set passes. std::includes needs sorted
            // ranges, which std::set provides.
            EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), used.begin(), used.end()))
                << key << " uses placeholders it may not";
            for (const std::string& id : Matches(it->second, link)) {
                EXPECT_TRUE(kLinkIds.count(id)) << key << " links to " << id;
            }
            for (const std::string& markup : Matches(it->second, tag)) {
                EXPECT_TRUE(std::regex_match(markup, allowedTag)) << key << " uses <" << markup << ">";
            }
        }
        for (std::string_view title : {Phrase::CCPA_DontSellMyPersonalInformation_Title,
                                       Phrase::CCPA_DontSellMyPersonalInformationConfirmation_Title,
                                       Phrase::CCPA_EnableLimitedDataSharing_Title,
                                       Phrase::CCPA_EnableLimitedDataSharingConfirmation_Title}) {
            EXPECT_EQ(table.find(title)->second, "") << title;
        }
    }
    // Guards the key list itself: a key listed twice would shrink the set below 65.
    EXPECT_EQ(std::set<std::string_view>(Phrase::All.begin(), Phrase::All.end()).size(), 65u);
}

TEST_F(LocalizationTest, TheEnglishTableHoldsTheSystemsOwnTexts) {
    const Phrases::PhraseMap en = Phrases::PhraseTable::Load(SupportedLanguage::EN);
    // Sample texts compared character for character, so the curly apostrophe in the legal update,
    // the straight one in the button text and the space after the line break all count.
    const std::pair<std::string_view, std::string> kTexts[] = {
        {Phrase::Notice_Title, "Notice"},
        {Phrase::Notice_BodyForLegalUpdate,
         "<color=#91959D>We\u2019ve updated our Terms of Services and/or Privacy Policy.</color>"},
        {Phrase::Consent_Ok, "Ok"},
        {Phrase::Consent_Off, "OFF"},
        {Phrase::CCPA_TurnOnRelevantAds, "Turn ON relevant ads"},
        {Phrase::PrivacySettings_DontSellMyPersonalInformation, "DON'T SELL MY PERSONAL INFORMATION"},
        {Phrase::DeleteMyDataConfirmation_ConfirmationBody, "<b>Are you sure?</b>"},
        {Phrase::DeletedData_Body,
         "<color=#91959D>Your data deletion request has been put in the queue.\n If you want to play again, "
         "please "
         "re-launch the application.</color>"},
        {Phrase::Error_Body, "We couldn't handle your request. Please check your connection and try again."},
        {Phrase::Connection_Error_Ok, "OK"},
    };
    for (const auto& [key, text] : kTexts) {
        // at() takes the map's own key type, hence the conversion to std::string; a missing key
        // throws, and the test fails by that exception.
        EXPECT_EQ(en.at(std::string(key)), text) << key;
    }
    // The long bodies are grey text whose links are bold and blue.
    for (std::string_view key : {Phrase::Notice_BodyForNewPlayers, Phrase::Notice_BodyForExistingPlayers,
                                 Phrase::Consent_Body, Phrase::CCPA_DontSellMyPersonalInformation_Body}) {
        const std::string& body = en.at(std::string(key));
        // The grey colour tag must enclose the text from its first to its last character.
        EXPECT_TRUE(body.starts_with("<color=#91959D>") && body.ends_with("</color>")) << key;
        // One link opened in this style is enough to pass; further links in the same body are not
        // looked at.
        EXPECT_NE(body.find("<color=#1078FC><b><link=\""), std::string::npos) << key;
    }
}

// Ties three things together for each language: its number, the platform language with the same
// number, and the translator made for it.
TEST_F(LocalizationTest, LanguagesCarryThePlatformsNumbersNamesAndTheFontRule) {
    struct Row {
        SupportedLanguage language;
        int value;
        const char* platformName;
        bool customFont;
    };
    const Row rows[] = {
        {SupportedLanguage::EN, 10, "English", false},
        {SupportedLanguage::FR, 14, "French", false},
        {SupportedLanguage::DE, 15, "German", false},
        {SupportedLanguage::IT, 21, "Italian", false},
        {SupportedLanguage::JP, 22, "Japanese", true},
        {SupportedLanguage::KR, 23, "Korean", true},
        {SupportedLanguage::RU, 30, "Russian", true},
        {SupportedLanguage::ES, 34, "Spanish", false},
        {SupportedLanguage::CH, 40, "ChineseSimplified", true},
        {SupportedLanguage::CH_TW, 41, "ChineseTraditional", true},
    };
    std::vector<int> values;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.platformName);
        EXPECT_EQ(static_cast<int>(row.language), row.value);
        EXPECT_EQ(static_cast<int>(static_cast<SystemLanguage>(row.value)), row.value);
        // SupportedLanguage shares its numbers with SystemLanguage, so a plain cast leads from one
        // to the other: JP is 22, and platform language 22 is named "Japanese".
        EXPECT_EQ(Base::EnumName(static_cast<SystemLanguage>(row.value)), row.platformName);
        const auto translator = SupportedLanguagePrototype::CreateTranslator(row.language);
        ASSERT_TRUE(translator);
        EXPECT_EQ(translator->Language(), row.language);
        // True for the languages not written in Latin letters: Japanese, Korean, Russian and both
        // Chinese forms.
        EXPECT_EQ(translator->NeedsCustomFont(), row.customFont);
        EXPECT_EQ(translator->phraseMap().size(), 65u);
        values.push_back(row.value);
    }
    const auto ints = SupportedLanguagePrototype::ToIntArray();
    // Compares order as well as content, so a new language needs its row at the same position as
    // in ToIntArray(): 10, 14, 15, 21 and so on.
    EXPECT_EQ(std::vector<int>(ints.begin(), ints.end()), values);
    // 28 is none of the ten numbers. The factory answers with null and does not choose English
    // itself; that fallback belongs to Translator.
    EXPECT_EQ(SupportedLanguagePrototype::CreateTranslator(static_cast<SupportedLanguage>(28)), nullptr);
}

TEST_F(LocalizationTest, TheDeviceLanguageChoosesTheTableOrFallsBackToEnglish) {
    struct Row {
        const char* name;
        SupportedLanguage expected;
    };
    // The last three names are known to the platform but have no table, so they end in English.
    // That includes plain "Chinese", which does not say which script is meant.
    const Row rows[] = {
        {"German", SupportedLanguage::DE},
        {"Japanese", SupportedLanguage::JP},
        {"ChineseSimplified", SupportedLanguage::CH},
        {"ChineseTraditional", SupportedLanguage::CH_TW},
        {"Portuguese", SupportedLanguage::EN},
        {"Chinese", SupportedLanguage::EN},
        {"Unknown", SupportedLanguage::EN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // French is the expected result of no row, so starting from it shows that the call really
        // switched, also where English is expected.
        Translator::SwitchTranslation(SupportedLanguage::FR);
        Translator::SwitchTranslationViaSystemLanguageString(row.name);
        EXPECT_EQ(Translator::Instance().Language(), row.expected);
    }
    // The last row above left English current, which needs no custom font.
    EXPECT_TRUE(Translator::Instance().NeedsCustomFont() == false);
    Translator::SwitchTranslationViaSystemLanguage(SystemLanguage::ChineseTraditional);
    EXPECT_EQ(Translator::Instance().Language(), SupportedLanguage::CH_TW);
    EXPECT_TRUE(Translator::Instance().NeedsCustomFont());
    // Names the platform does not know (compared case-sensitively) change nothing.
    for (const char* name : {"english", "Deutsch", "", "Klingon"}) {
        // Traditional Chinese is current here, so an unwanted fallback to English would be
        // noticed. This is the difference from "Portuguese", a known name without a table.
        Translator::SwitchTranslationViaSystemLanguageString(name);
        EXPECT_EQ(Translator::Instance().Language(), SupportedLanguage::CH_TW) << name;
    }
}

TEST_F(LocalizationTest, EnglishIsCurrentUntilASwitchAndASwitchLogsOnlyOnAChange) {
    EXPECT_EQ(Translator::Instance().Language(), SupportedLanguage::EN);
    // Creating the first translator on demand is not reported as a switch.
    EXPECT_EQ(Switches(), 0u);
    Translator::SwitchTranslation(SupportedLanguage::DE);
    // Kept only to compare addresses: equal ones show that the second switch to German did not
    // build a new translator.
    Translator& german = Translator::Instance();
    Translator::SwitchTranslation(SupportedLanguage::DE);
    EXPECT_EQ(&Translator::Instance(), &german) << "the same language keeps its translator";
    // Two calls were made, but only the one that changed the language logged a line.
    EXPECT_EQ(Switches(), 1u);
    EXPECT_TRUE(Log().Contains(LogType::Log, "Switching to language: DE"));
    // A value outside the ten leaves none; English comes back on the next use.
    Translator::SwitchTranslation(static_cast<SupportedLanguage>(99));
    EXPECT_EQ(Translator::Instance().Language(), SupportedLanguage::EN);
}

TEST_F(LocalizationTest, PhrasesAreFormattedAndMissingKeysShowInBraces) {
    // Texts chosen for three cases: a placeholder that may stay unfilled, parameters used in
    // reverse order, and doubled braces beside a real placeholder.
    Phrases::PhraseMap map{
        {"Plain", "no {0} filled"}, {"Two", "{1} before {0}"}, {"Braces", "{{x}} and {0}"}};
    const Translator t(SupportedLanguage::EN, map);
    EXPECT_EQ(t.GetPhrase("Missing_Key"), "{Missing_Key}");
    EXPECT_EQ(t.GetPhrase("Missing_Key", "x"), "{Missing_Key with ARGS: [ x ]}");
    EXPECT_EQ(t.GetPhrase("Missing_Key", "x", "y"), "{Missing_Key with ARGS: [ x, y ]}");
    // Parameters of different types are turned into text and joined with ", "; a bool is written
    // as True with a capital letter.
    EXPECT_EQ(t.GetPhrase("Missing_Key", 7, true), "{Missing_Key with ARGS: [ 7, True ]}");
    EXPECT_EQ(t.GetPhrase("Plain"), "no {0} filled") << "without parameters the text stays unformatted";
    EXPECT_EQ(t.GetPhrase("Plain", "x"), "no x filled");
    EXPECT_EQ(t.GetPhrase("Two", "a", "b"), "b before a");
    // The doubled braces become single ones and are not taken for a placeholder, while {0} is
    // filled: "{{x}} and {0}" gives "{x} and y".
    EXPECT_EQ(t.GetPhrase("Braces", "y"), "{x} and y");
    // A placeholder beyond the parameters stays as it stands: nothing fails.
    EXPECT_EQ(t.GetPhrase("Two", "a"), "{1} before a");
    // Missing keys and unfilled placeholders show up only in the returned text; nothing is logged
    // at these levels.
    EXPECT_EQ(Log().Count(LogType::Error) + Log().Count(LogType::Warning), 0u);
}

// Base::Format supplies the expected results, so GetPhrase and the formatter must agree on each
// text, malformed ones included. A change to the rules of one has to be made in the other.
TEST(PhraseTemplateTest, FillsExactlyAsTheCompositeFormatter) {
    // Besides ordinary texts, these cover escaped, single and unclosed braces, and placeholders
    // with leading zeros, blanks, widths, format parts, letters or a very large number.
    const char* const kTexts[] = {
        "",
        "plain",
        "{0}",
        "a {0} b {1} c",
        "{1}{0}{1}",
        "{2} beyond",
        "{{0}} escaped",
        "{{",
        "}}",
        "}",
        "{",
        "a } b",
        "open {0",
        "{0}}",
        "}}}{0}",
        "{{{0}}}",
        "{00}",
        "{}",
        "{ 0}",
        "{0,5}|",
        "{0:D3}",
        "{x}",
        "{1234567890}",
        "<color=#91959D>{0}\u2019s</color>",
    };
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        const Translator t(SupportedLanguage::EN, Phrases::PhraseMap{{"K", text}});
        EXPECT_EQ(t.GetPhrase("K", "x"), Base::Format(text, "x"));
        EXPECT_EQ(t.GetPhrase("K", "x", 42), Base::Format(text, "x", 42));
        // Three parameters of three types. This is the call in which "{2} beyond" has a parameter
        // to use; the two calls above leave it without one.
        EXPECT_EQ(t.GetPhrase("K", 1.5, true, "z"), Base::Format(text, 1.5, true, "z"));
    }
}

TEST_F(LocalizationTest, TheCustomFontIsTheSpecificOneFirstAndKeptPerTranslator) {
    // Points the resource folder at a temporary copy, so the fonts written below never reach the
    // shipped folder. It must live as long as fonts are looked up.
    DialogTest::ResourcesCopy resources;
    Translator::SwitchTranslation(SupportedLanguage::JP);
    EXPECT_EQ(Translator::Instance().GetCustomFontAsset(), nullptr) << "neither font resource exists";
    resources.WriteFont("ComplianceCustomFontAsset");
    const auto fallback = Translator::Instance().GetCustomFontAsset();
    ASSERT_TRUE(fallback) << "a missing font is looked for again";
    EXPECT_EQ(fallback->name(), "ComplianceCustomFontAsset");
    // The specific font appears only after the general one was loaded, so the check below shows
    // that a loaded font is not looked up again.
    resources.WriteFont("ComplianceAssets/ComplianceCustomFontAsset_Spec");
    EXPECT_EQ(Translator::Instance().GetCustomFontAsset(), fallback) << "kept once loaded";

    Translator::SwitchTranslation(SupportedLanguage::KR);
    // Both fonts now exist, so this is the step that shows the specific one is preferred.
    const auto specific = Translator::Instance().GetCustomFontAsset();
    ASSERT_TRUE(specific) << "a new translator loads it again";
    EXPECT_EQ(specific->name(), "ComplianceCustomFontAsset_Spec");
    Translator::SwitchTranslation(SupportedLanguage::KR);
    // Switching to the current language keeps the translator, and its loaded font with it.
    EXPECT_EQ(Translator::Instance().GetCustomFontAsset(), specific);
}

TEST_F(LocalizationTest, ServerTextsReplaceKnownKeysOnly) {
    // Here the value of languageText is a string that itself holds JSON, which is why its quotes
    // are escaped; it has to be parsed a second time. The next call passes the same structure as a
    // plain object.
    Translator::Instance().SetTranslationsFromJson(
        R"({"languageText": "{\"language\": \"English\", \"Notice_Title\": \"Heads up\", \"Not_A_Key\": \"x\"}"})");
    EXPECT_EQ(Translator::Instance().GetPhrase(Phrase::Notice_Title), "Heads up");
    Translator::Instance().SetTranslationsFromJson(
        R"({"languageText": {"language": "English", "Consent_Body": "{0} asks"}})");
    // A replaced text goes through the same formatting as a shipped one, so its {0} is filled.
    EXPECT_EQ(Translator::Instance().GetPhrase(Phrase::Consent_Body, "Plinthar"), "Plinthar asks");
    EXPECT_EQ(Translator::Instance().GetPhrase("Not_A_Key"), "{Not_A_Key}") << "keys are never added";
    EXPECT_TRUE(Log().Contains(LogType::Warning, "Key is not exists in translation: Not_A_Key"));
    // The unknown key was reported and dropped, and the replaced texts took over existing entries,
    // so the size is unchanged.
    EXPECT_EQ(Translator::Instance().phraseMap().size(), 65u);
    // Both inputs named English, which was already current.
    EXPECT_EQ(Switches(), 0u);

    // The table as an object, in another language: that language is switched to first, and its table
    // takes the texts. The translator the call began on is gone by then.
    Translator::Instance().SetTranslationsFromJson(
        R"({"languageText": {"language": "German", "Consent_Title": "Einwilligung"}})");
    // Instance() is called afresh, because a reference taken before the switch would point to the
    // old translator.
    EXPECT_EQ(Translator::Instance().Language(), SupportedLanguage::DE);
    EXPECT_EQ(Translator::Instance().GetPhrase(Phrase::Consent_Title), "Einwilligung");
    EXPECT_EQ(Switches(), 1u);

    // A language name the platform does not know switches nothing; the texts still go in.
    Translator::Instance().SetTranslationsFromJson(
        R"({"languageText": {"language": "Deutsch", "Consent_Title": "Zustimmung"}})");
    EXPECT_EQ(Translator::Instance().Language(), SupportedLanguage::DE);
    EXPECT_EQ(Translator::Instance().GetPhrase(Phrase::Consent_Title), "Zustimmung");
}

TEST_F(LocalizationTest, ServerTextsOfAnotherShapeChangeNothing) {
    // Each input breaks the expected shape in one place, from the outside in: the JSON itself, the
    // outer object, languageText missing or of the wrong type, then a language or a text that is
    // missing or not a string.
    const char* const kInputs[] = {
        "not json",
        "[1, 2]",
        R"({"language": "English"})",
        R"({"languageText": 5})",
        R"({"languageText": "[\"a\"]"})",
        R"({"languageText": {"Notice_Title": "no language"}})",
        R"({"languageText": {"language": "English", "Notice_Title": 3}})",
        R"({"languageText": {"language": 10, "Notice_Title": "x"}})",
    };
    for (const char* input : kInputs) {
        SCOPED_TRACE(input);
        // Cleared for each input, so the single error counted below belongs to this one.
        Log().Clear();
        Translator::Instance().SetTranslationsFromJson(input);
        // Shows that English is still current and that its title was not replaced.
        EXPECT_EQ(Translator::Instance().GetPhrase(Phrase::Notice_Title), "Notice");
        EXPECT_EQ(Log().Count(LogType::Error), 1u);
    }
}

TEST(SystemLanguageTest, TheLocaleNamesTheDeviceLanguage) {
    struct Row {
        const char* locale;
        SystemLanguage expected;
    };
    // Upper or lower case and "-" or "_" make no difference, and what follows "." or "@" is
    // ignored. For Chinese the script decides before the region: zh-Hans-HK is simplified although
    // zh_HK alone is traditional, and without either the result is plain Chinese.
    const Row rows[] = {
        {"de_DE.UTF-8", SystemLanguage::German},
        {"EN_us", SystemLanguage::English},
        {"pt-BR", SystemLanguage::Portuguese},
        {"ja_JP.eucJP", SystemLanguage::Japanese},
        {"nb_NO", SystemLanguage::Norwegian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"zh", SystemLanguage::Chinese},
        {"zh.UTF-8", SystemLanguage::Chinese},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"C", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const Row& row : rows) {
        // The quotes in the message make the empty locale visible when its row fails.
        EXPECT_EQ(Engine::SystemLanguageFromLocale(row.locale), row.expected) << "'" << row.locale << "'";
    }
    EXPECT_EQ(Engine::AllSystemLanguages().size(), 43u);
    EXPECT_EQ(Engine::AllSystemLanguages().back(), SystemLanguage::Unknown);
}

// Sets the variables one after another without removing the earlier ones, so each step shows which
// one wins: LC_ALL before LC_MESSAGES before LANG.
TEST(SystemLanguageTest, TheEnvironmentsMessageLocaleIsTheDeviceLanguage) {
    struct Saved {
        const char* name;
        // No value means the variable was unset, which is restored differently from a variable set
        // to an empty text.
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = ::getenv(name);
        // The text is copied at once, since the pointer from getenv may become invalid when the
        // environment is changed.
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    // Created before the first change, and after `saved`, which it refers to: locals are destroyed
    // in reverse order, so the list still exists when the guard restores the environment.
    const auto restore = Base::ScopeGuard([&] {
        for (const Saved& s : saved) {
            // Both branches are cast to void because the results are not used. The 1 lets setenv
            // overwrite the value the test left behind.
            s.value ? (void)::setenv(s.name, s.value->c_str(), 1) : (void)::unsetenv(s.name);
        }
    });
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANG");
    EXPECT_EQ(Engine::CurrentSystemLanguage(), SystemLanguage::Unknown);
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(Engine::CurrentSystemLanguage(), SystemLanguage::French);
    ::setenv("LC_MESSAGES", "it_IT", 1);
    EXPECT_EQ(Engine::CurrentSystemLanguage(), SystemLanguage::Italian);
    ::setenv("LC_ALL", "", 1);
    EXPECT_EQ(Engine::CurrentSystemLanguage(), SystemLanguage::Italian)
        << "an empty variable counts as unset";
    ::setenv("LC_ALL", "ko_KR", 1);
    EXPECT_EQ(Engine::CurrentSystemLanguage(), SystemLanguage::Korean);
}

}  // namespace LocalizationTests
