/*
 * Pins the encoder to exact padded output, and the strict decoder to the original bytes or
 * nullopt.
 */
#include "base/Base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64Test, EncodesAndDecodesRfcVectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : vectors) {
        EXPECT_EQ(Base::Base64Encode(plain), encoded);
        EXPECT_EQ(Base::Base64DecodeStrict(encoded), std::optional<std::string>(plain));
    }
    // The explicit length keeps the leading NUL byte in the string.
    std::string binary("\x00\xff\x10", 3);
    EXPECT_EQ(Base::Base64DecodeStrict(Base::Base64Encode(binary)), binary);
}

TEST(Base64Test, StrictDecoderRefusesMalformedText) {
    // "Zh==" has valid length and padding, but h is 33 (100001), so its four unused low bits are
    // not zero.
    for (const char* bad :
         {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zh==", "Zm9=", "=Zm9", "Zg==Zg==", "Zm 9v", "Zm-_"}) {
        EXPECT_EQ(Base::Base64DecodeStrict(bad), std::nullopt) << bad;
    }
}

}  // namespace
