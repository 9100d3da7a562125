/*
 * Checks conversion between objects and JSON text, including what reaches the log when a
 * conversion fails. Two record types supply the conversions: one through templates that accept
 * different JSON types, the other for the plain type. The fixture captures log output around each
 * test, so success is shown by a value with an empty log, and failure by an absent value with one
 * error entry.
 */
#include "framework/core/Json/JsonExtensions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/TypeName.h"
#include "engine/Debug.h"
#include "tests/support/TestSupport.h"

namespace JsonExtensionsTestTypes {

// A record written in member order, for ordered JSON.
struct Record {
    std::string zeta;
    int alpha = 0;
    std::vector<double> values;
};

template <class J>
void to_json(J& j, const Record& r) {
    // Members are inserted as zeta, alpha, values. An ordered J keeps that sequence, whereas the
    // plain JSON type would sort the keys and put alpha first.
    j = J{{"zeta", r.zeta}, {"alpha", r.alpha}, {"values", r.values}};
}

template <class J>
void from_json(const J& j, Record& r) {
    // Both at and get_to throw, on a missing key and on a value of the wrong type respectively.
    // The failure test relies on this for its incomplete and mistyped texts.
    j.at("zeta").get_to(r.zeta);
    j.at("alpha").get_to(r.alpha);
    j.at("values").get_to(r.values);
}

// A record whose conversions exist for the plain JSON type only.
struct PlainRecord {
    std::string name;
    int count = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(PlainRecord, name, count)

}  // namespace JsonExtensionsTestTypes

namespace {

using Corvane::Framework::Core::Json::JsonExtensions;
using Engine::LogType;
using JsonExtensionsTestTypes::PlainRecord;
using JsonExtensionsTestTypes::Record;

class JsonExtensionsTest : public TestSupport::SingletonTest {
protected:
    // The capture starts after the reset, which drops every log sink.
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
    }
    void TearDown() override {
        // The capture must end before the base class tears down, the reverse of the order in
        // SetUp.
        capture.reset();
        SingletonTest::TearDown();
    }
    Engine::CapturingLogSink& Log() { return capture->Sink(); }

    // Held as an optional so that its construction can wait until SetUp has done the reset.
    std::optional<Engine::ScopedLogCapture> capture;
};

TEST_F(JsonExtensionsTest, SerializeWritesCompactJsonInMemberOrder) {
    const Record record{"z\"q", 7, {1.5, -2}};
    EXPECT_EQ(JsonExtensions::Serialize(record),
              std::optional<std::string>(R"({"zeta":"z\"q","alpha":7,"values":[1.5,-2.0]})"));
    EXPECT_EQ(JsonExtensions::Serialize(std::string("t\xC3\xA9xt")),
              std::optional<std::string>("\"t\xC3\xA9xt\""));
    // The plain JSON type keeps its keys sorted, so count comes before name although the struct
    // declares them the other way round.
    EXPECT_EQ(JsonExtensions::Serialize(PlainRecord{"n", 2}),
              std::optional<std::string>(R"({"count":2,"name":"n"})"));
    EXPECT_EQ(Log().Entries().size(), 0u);
}

TEST_F(JsonExtensionsTest, SerializeFailureIsLoggedAndAbsent) {
    // The byte 0xFF can't occur in valid UTF-8, so writing this string as JSON throws inside the
    // library. Serialize must turn that into an absent result and a log line.
    const std::string invalidUtf8 = "bad \xFF byte";
    EXPECT_EQ(JsonExtensions::Serialize(invalidUtf8), std::nullopt);
    ASSERT_EQ(Log().Count(LogType::Error), 1u);
    const std::string line = Log().Lines(LogType::Error)[0];
    EXPECT_NE(line.find("[ERROR]"), std::string::npos) << line;
    EXPECT_NE(line.find("[" + Base::TypeName<JsonExtensions>() + "]"), std::string::npos) << line;
    EXPECT_NE(line.find("Unable to serialize object type " + Base::TypeName<std::string>()),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("type_error"), std::string::npos) << line;
}

TEST_F(JsonExtensionsTest, DeserializeReadsWhatSerializeWrote) {
    const Record record{"name", -3, {0.25, 1e300}};
    const std::optional<Record> back =
        JsonExtensions::Deserialize<Record>(*JsonExtensions::Serialize(record));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->zeta, record.zeta);
    EXPECT_EQ(back->alpha, record.alpha);
    EXPECT_EQ(back->values, record.values);

    const std::optional<PlainRecord> plain =
        JsonExtensions::Deserialize<PlainRecord>(R"({"name":"p","count":4})");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->name, "p");
    EXPECT_EQ(plain->count, 4);

    EXPECT_EQ(JsonExtensions::Deserialize<int>(" 42 "), std::optional<int>(42));
    EXPECT_EQ(Log().Entries().size(), 0u);
}

TEST_F(JsonExtensionsTest, DeserializeFailureIsLoggedWithTheText) {
    // The texts fail at different stages: some can't be parsed (empty, cut off, no JSON, trailing
    // words), while others parse but don't fit Record (missing key, number for a string, array for
    // an object).
    const char* texts[] = {
        "",
        "{",
        "not json",
        R"({"zeta":"a","alpha":1})",
        R"({"zeta":1,"alpha":1,"values":[]})",
        "[1,2]",
        R"({"zeta":"a","alpha":1,"values":[]} trailing)",
    };
    for (const char* text : texts) {
        // Clearing per text keeps the count at exactly one error, so a text that logged twice or
        // not at all is noticed.
        Log().Clear();
        EXPECT_EQ(JsonExtensions::Deserialize<Record>(text), std::nullopt) << text;
        ASSERT_EQ(Log().Count(LogType::Error), 1u) << text;
        const std::string line = Log().Lines(LogType::Error)[0];
        EXPECT_NE(line.find(std::string("Unable to deserialize json string ") + text), std::string::npos)
            << line;
        EXPECT_NE(line.find("nlohmann"), std::string::npos) << line;
    }
    Log().Clear();
    EXPECT_EQ(JsonExtensions::Deserialize<int>("\"seven\""), std::nullopt);
    // For int, null is a conversion error and is logged. Together with the string "seven" that
    // makes two entries. Record and std::string treat null differently, as the next test shows.
    EXPECT_EQ(JsonExtensions::Deserialize<int>("null"), std::nullopt);
    EXPECT_EQ(Log().Count(LogType::Error), 2u);
}

TEST_F(JsonExtensionsTest, JsonNullIsAnAbsentRecordWithoutError) {
    // The result is the same as after a failure, so a caller can tell the two apart by the log
    // alone.
    EXPECT_EQ(JsonExtensions::Deserialize<Record>("null"), std::nullopt);
    EXPECT_EQ(JsonExtensions::Deserialize<std::string>(" null "), std::nullopt);
    EXPECT_EQ(Log().Entries().size(), 0u);
}

}  // namespace
