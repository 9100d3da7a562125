/*
 * Checks the saved game's record as it goes to JSON text and back. The version and dates are plain
 * strings, while each data entry pairs a name with a piece of raw JSON that the record stores as
 * text without interpreting it. The tests therefore look at where an entry's text begins and ends,
 * and at which input is refused.
 */
#include "game/rules/Services/SaveData.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/model/Serialization/JsonTextReader.h"

namespace {

TEST(SaveDataTest, WritesItsMembersInOrderAndReadsThemBackWithTheEntriesTextUnchanged) {
    // The constructor takes the save date before the creation date, while the JSON has them the
    // other way round.
    SaveData record("1.4.2", "07/04/2021 18:05:09", "01/01/2021 00:00:00");
    record.AddData("player", R"({"PlayerData":{}})");
    record.AddData("savedLevels", "[]");
    const std::string text = record.ToJson();
    EXPECT_EQ(text,
              R"({"version":"1.4.2","createDate":"01/01/2021 00:00:00","saveDate":"07/04/2021 18:05:09",)"
              R"("data":{"player":{"PlayerData":{}},"savedLevels":[]}})");
    const SaveData back = SaveData::FromJson(text);
    EXPECT_EQ(back.version, "1.4.2");
    EXPECT_EQ(back.createDate, "01/01/2021 00:00:00");
    EXPECT_EQ(back.saveDate, "07/04/2021 18:05:09");
    EXPECT_EQ(back.data, record.data);
    ASSERT_NE(back.GetData("player"), nullptr);
    EXPECT_EQ(back.GetData("nothing"), nullptr);
}

TEST(SaveDataTest, ReadsAnyMemberOrderSkipsForeignMembersAndTakesNullForEmpty) {
    const SaveData back = SaveData::FromJson(
        R"( { "data" : { "player" : { "a" : [1, 2] } , "x": null }, "extra": {"deep": [true]},)"
        R"( "version": null, "saveDate": "s\u00e9" } )");
    EXPECT_EQ(back.version, "");
    EXPECT_EQ(back.createDate, "");
    EXPECT_EQ(back.saveDate, "s\xC3\xA9");
    ASSERT_EQ(back.data.size(), 2u);
    // Spaces inside the entry stay and those around it go.
    EXPECT_EQ(back.data[0].second, R"({ "a" : [1, 2] })");
    // A null entry keeps its text, unlike a null version, which reads as empty.
    EXPECT_EQ(back.data[1].second, "null");
}

TEST(SaveDataTest, AnEntryEndsAtItsOwnClosingBracketWhateverItsStringsHold) {
    // The string value holds closing brackets and an escaped quote, so counting brackets without
    // following strings would cut the first entry short.
    const SaveData back = SaveData::FromJson(
        R"({"data":{"player":{"a":"}]\"{","b":[{}]},"sav\u0065dLevels":[[1],{"c":[]}],"n":-1.5e3},"version":"2.0"})");
    ASSERT_EQ(back.data.size(), 3u);
    EXPECT_EQ(back.data[0].second, R"({"a":"}]\"{","b":[{}]})");
    EXPECT_EQ(back.data[1].first, "savedLevels");
    EXPECT_EQ(back.data[1].second, R"([[1],{"c":[]}])");
    EXPECT_EQ(back.data[2].second, "-1.5e3");
    EXPECT_EQ(back.version, "2.0");
}

TEST(SaveDataTest, RefusesWhatIsNotASavedGamesRecord) {
    for (const char* text :
         {"", "[]", "\"text\"", R"({"data":[]})", R"({"version":3})", R"({"data":{"player":{},"player":{}}})",
          R"({"version":"1.0"} x)", R"({"data":{"player":{)"}) {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW((void)SaveData::FromJson(text));
    }
    SaveData record;
    record.AddData("player", "{}");
    // Names are unique when adding too: a second "player" throws and does not replace the first.
    EXPECT_THROW(record.AddData("player", "[]"), std::invalid_argument);
}

}  // namespace
