/*
 * Sends the two stored attribution records, the install record and the SKAN provider's, through
 * ToJson and FromJson and checks what the readers refuse. ToJson writes its members in one fixed
 * order, while FromJson finds them in another order too and answers with an optional that is empty
 * when the text cannot be read. A change to a member's name, type or place shows up here as a
 * different text or a lost record.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "framework/attribution/QNDLAppAttributionData.h"
#include "framework/attribution/QNDLAppleSKANAppAttributionProviderData.h"

namespace {

namespace Attr = Corvane::Framework::Services::Attribution;
using Attr::QNDLAppAttributionData;
using Attr::QNDLAppleSKANAppAttributionProviderData;
using Attr::QNDLAttributionStatus;
using Attr::QNDLAttributionSystemVersion;

TEST(AttributionRecordsTest, TheFirstInstallRecordReadsBackWhatItWrites) {
    // The last two records hold the ends of the 64-bit range and the version numbers -7 and 0, so
    // a version other than 1 or 2 still has to come back unchanged.
    const std::vector<QNDLAppAttributionData> records{
        {1451606400, QNDLAttributionSystemVersion::Version1},
        {1700000000, QNDLAttributionSystemVersion::Version2},
        {std::numeric_limits<std::int64_t>::min(), static_cast<QNDLAttributionSystemVersion>(-7)},
        {std::numeric_limits<std::int64_t>::max(), static_cast<QNDLAttributionSystemVersion>(0)},
    };
    for (const QNDLAppAttributionData& record : records) {
        SCOPED_TRACE(record.ToJson());
        // Comparing the optional itself with the record covers both failures at once, since an
        // empty optional is not equal to a record.
        EXPECT_EQ(QNDLAppAttributionData::FromJson(record.ToJson()), record);
    }
    EXPECT_EQ(records[0].ToJson(), "{\"fit\":1451606400,\"systemVersion\":1}");
    // Member order, blanks and further members do not matter.
    EXPECT_EQ(QNDLAppAttributionData::FromJson(" { \"extra\": [1, {}], \"systemVersion\": 2, \"fit\": 5 } "),
              (QNDLAppAttributionData{5, QNDLAttributionSystemVersion::Version2}));
}

TEST(AttributionRecordsTest, TheSKANRecordReadsBackWhatItWrites) {
    QNDLAppleSKANAppAttributionProviderData fresh = QNDLAppleSKANAppAttributionProviderData::Fresh();
    EXPECT_EQ(fresh.ToJson(),
              "{\"id\":\"APPLE-SKAN20\",\"ts\":-1,\"status\":0,\"skanStarted\":false,\"skanTS\":-1,"
              "\"crrSkanConversionValue\":-1}");
    EXPECT_EQ(QNDLAppleSKANAppAttributionProviderData::FromJson(fresh.ToJson()), fresh);

    QNDLAppleSKANAppAttributionProviderData open = fresh;
    // The quote has to be escaped in the JSON text, and the last letter takes two UTF-8 bytes that
    // must come back as they were.
    open.AttributionProviderId = "quote \" and \xc3\xa9";
    open.EstimatedAttributionTimestamp = 1700086400;
    open.AttributionStatus = QNDLAttributionStatus::Attributed;
    open.IsSKANAttributionProcessStarted = true;
    open.SKANAttributionProcessStartTimestamp = 1700000000;
    open.CurrentConversionValue = 63;
    EXPECT_EQ(QNDLAppleSKANAppAttributionProviderData::FromJson(open.ToJson()), open);
}

TEST(AttributionRecordsTest, DamagedRecordsReadAsMissing) {
    const std::string good =
        "{\"id\":\"APPLE-SKAN20\",\"ts\":-1,\"status\":0,\"skanStarted\":false,\"skanTS\":-1,"
        "\"crrSkanConversionValue\":-1}";
    // If the full text did not read, the refusals below would prove nothing about the damage
    // itself.
    ASSERT_TRUE(QNDLAppleSKANAppAttributionProviderData::FromJson(good).has_value());
    // The first 20 characters end right behind the closing quote of the id, so that object breaks
    // off after one member. 2147483648 is one more than a 32-bit int holds and has to be refused,
    // not wrapped to a negative value.
    const std::vector<std::string> damaged{
        "",
        "x",
        good.substr(0, good.size() - 1),
        good.substr(0, 20),
        "null",
        "[]",
        "true",
        "{}",
        // One member missing or of another type at a time.
        "{\"ts\":-1,\"status\":0,\"skanStarted\":false,\"skanTS\":-1,\"crrSkanConversionValue\":-1}",
        "{\"id\":7,\"ts\":-1,\"status\":0,\"skanStarted\":false,\"skanTS\":-1,\"crrSkanConversionValue\":-1}",
        "{\"id\":\"a\",\"ts\":\"-1\",\"status\":0,\"skanStarted\":false,\"skanTS\":-1,"
        "\"crrSkanConversionValue\":-1}",
        "{\"id\":\"a\",\"ts\":-1,\"status\":0.5,\"skanStarted\":false,\"skanTS\":-1,"
        "\"crrSkanConversionValue\":-1}",
        "{\"id\":\"a\",\"ts\":-1,\"status\":0,\"skanStarted\":0,\"skanTS\":-1,\"crrSkanConversionValue\":-1}",
        "{\"id\":\"a\",\"ts\":-1,\"status\":0,\"skanStarted\":false,\"skanTS\":null,"
        "\"crrSkanConversionValue\":-1}",
        "{\"id\":\"a\",\"ts\":-1,\"status\":0,\"skanStarted\":false,\"skanTS\":-1,\"crrSkanConversionValue\":"
        "2147483648}",
        "{\"id\":\"a\",\"ts\":-1,\"status\":0,\"skanStarted\":false,\"skanTS\":-1}",
        // Not UTF-8 inside a text.
        "{\"id\":\"\xff\",\"ts\":-1,\"status\":0,\"skanStarted\":false,\"skanTS\":-1,"
        "\"crrSkanConversionValue\":-1}",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(QNDLAppleSKANAppAttributionProviderData::FromJson(text).has_value());
        // The install record refuses the whole list as well, as no text here has a fit or
        // systemVersion member.
        EXPECT_FALSE(QNDLAppAttributionData::FromJson(text).has_value());
    }
}

}  // namespace
