/*
 * Pins down the JSON text of an analytics record in both directions. A table pairs records with
 * their exact texts; each is written, compared, read back and compared again. The two sides treat
 * ill-formed UTF-8 differently: the writer repairs it so a record can still be sent, while the
 * reader refuses it with EventFormatError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/analytics/AnalyticsErrors.h"
#include "framework/analytics/Event.h"

namespace {

namespace SDK = Corvane::Framework::Services::Analytics::SDK;
using SDK::Event;
using SDK::EventFormatError;
using SDK::TextMap;

// Takes the members in the order the JSON text has them, so a table row can be compared with its
// expected text from left to right. A payload of nullopt is written as null, an empty TextMap as
// {}.
Event Record(std::int64_t t, std::optional<std::string> u, std::optional<std::string> a, std::string e,
             TextMap s, TextMap d, std::optional<TextMap> p) {
    Event ev;
    ev.t = t;
    ev.u = std::move(u);
    ev.a = std::move(a);
    ev.e = std::move(e);
    ev.s = std::move(s);
    ev.d = std::move(d);
    ev.p = std::move(p);
    return ev;
}

struct LayoutCase {
    const char* name;
    Event record;
    std::string json;
};

// Strings with a zero byte are given a length, or "x\0y" would end after x. Controls up to U+001F
// and from U+007F to U+009F are escaped, while U+00A0, the next character, is written as it is.
// Its bytes sit in an ordinary literal because a raw one would not interpret the escapes. The last
// row uses the largest signed 64-bit number as its time.
std::vector<LayoutCase> LayoutCases() {
    return {
        {"install: no payload, missing texts as null",
         Record(1700000000, std::nullopt, "app", "i", {{"i", "1"}, {"st", "0"}},
                {{"idfa_gaid", std::nullopt},
                 {"idfv", std::nullopt},
                 {"device", "Pixel 7"},
                 {"os", "Android"},
                 {"app_version", "1.0"},
                 {"tz", "-05:00:00"}},
                std::nullopt),
         R"({"t":1700000000,"u":null,"a":"app","e":"i","s":{"i":"1","st":"0"},)"
         R"("d":{"idfa_gaid":null,"idfv":null,"device":"Pixel 7","os":"Android","app_version":"1.0",)"
         R"("tz":"-05:00:00"},"p":null})"},
        {"custom event: insertion order, numbers as texts",
         Record(5, "u1", "a1", "c", {{"st", "12"}, {"i", "3"}}, {{"ev", "endgame"}, {"app_version", "2"}},
                TextMap{{"zeta", "1"}, {"alpha", "2"}, {"o", "1"}, {"t", "5"}}),
         R"({"t":5,"u":"u1","a":"a1","e":"c","s":{"st":"12","i":"3"},"d":{"ev":"endgame","app_version":"2"},)"
         R"("p":{"zeta":"1","alpha":"2","o":"1","t":"5"}})"},
        {"quote, backslash and control characters escaped",
         Record(-1, "a\"b\\c", "line\nbreak\ttab\r\b\f", "c", {}, {},
                TextMap{{"ctl", std::string("\x01\x1f\x7f", 3)},
                        {"nul", std::string("x\0y", 3)},
                        {"c1", "\xc2\x85|\xc2\x9f|\xc2\xa0"}}),
         R"({"t":-1,"u":"a\"b\\c","a":"line\nbreak\ttab\r\b\f","e":"c","s":{},"d":{},)"
         R"("p":{"ctl":"\u0001\u001f\u007f","nul":"x\u0000y","c1":"\u0085|\u009f|)"
         "\xc2\xa0"
         R"("}})"},
        {"non-ASCII and the slash written as they are",
         Record(0, "Grüße", "東京", "c", {}, {{"emoji", "😀 a/b <tag> ' & é"}}, TextMap{}),
         R"({"t":0,"u":"Grüße","a":"東京","e":"c","s":{},"d":{"emoji":"😀 a/b <tag> ' & é"},"p":{}})"},
        {"empty texts and a null payload value",
         Record(9223372036854775807, "", "", "", {{"", ""}}, {}, TextMap{{"k", std::nullopt}}),
         R"({"t":9223372036854775807,"u":"","a":"","e":"","s":{"":""},"d":{},"p":{"k":null}})"},
    };
}

TEST(EventJsonTest, RecordsAreWrittenInTheirCompactLayoutAndReadBackEqual) {
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.record.ToJson(), c.json);
        EXPECT_EQ(Event::FromJson(c.json), c.record);
    }
}

TEST(EventJsonTest, TextsFromTheDeviceThatAreNotUtf8AreRepairedNeverRefused) {
    // The replacements differ in number: \xff\xfe gives two, the cut-off \xe6\x9d one, and the
    // encoded surrogate \xed\xa0\x80 three, because \xa0 may not follow \xed and each byte then
    // stands alone. Keys are repaired like values.
    Event ev = Record(1, std::string("bad \xff\xfe end"), std::string("\xe6\x9d"), "c", {},
                      {{std::string("key\xc0"), std::string("\xed\xa0\x80")}}, std::nullopt);
    std::string json;
    // Fatal on failure, since the comparisons below need the text.
    ASSERT_NO_THROW(json = ev.ToJson());
    // Each ill-formed sequence is one U+FFFD; the text reads back as the repaired record.
    EXPECT_EQ(
        json,
        "{\"t\":1,\"u\":\"bad \xef\xbf\xbd\xef\xbf\xbd end\",\"a\":\"\xef\xbf\xbd\",\"e\":\"c\",\"s\":{},"
        "\"d\":{\"key\xef\xbf\xbd\":\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"},\"p\":null}");
    const Event back = Event::FromJson(json);
    EXPECT_EQ(back.u, "bad \xef\xbf\xbd\xef\xbf\xbd end");
    // Writing the repaired record again gives the same text, so repair happens once and is then
    // stable.
    EXPECT_EQ(back.ToJson(), json);
}

TEST(EventJsonTest, TheReaderTakesWhatItFindsAndRefusesWrongTypes) {
    // Missing members keep their defaults, unknown ones are ignored, null maps read as empty.
    const Event sparse = Event::FromJson(R"({"e":"l","x":[1,2],"s":null,"p":{"a":"1"}})");
    EXPECT_EQ(sparse.t, 0);
    EXPECT_FALSE(sparse.u.has_value());
    EXPECT_EQ(sparse.e, "l");
    // A null map and an empty one cannot be told apart after reading, except for "p", where
    // absence has a meaning of its own.
    EXPECT_TRUE(sparse.s.empty());
    ASSERT_TRUE(sparse.p.has_value());
    EXPECT_EQ(sparse.p->get("a")->value(), "1");
    EXPECT_EQ(Event::FromJson(" {\"t\":12} \n").t, 12);

    for (const char* text :
         {"", "   ", "null", "[]", "\"text\"", "{", "{\"t\":1}x", R"({"t":1.5})", R"({"t":"1"})",
          R"({"t":18446744073709551615})", R"({"u":5})", R"({"e":[]})", R"({"s":{"i":1}})", R"({"d":[]})",
          R"({"p":{"a":{}}})", R"({"p":"x"})", "{\"u\":\"\xff\"}", R"({"u":"\ud800"})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Event::FromJson(text), EventFormatError);
    }
}

}  // namespace
