/*
 * Checks ToMD5 and ToHMACSHA1 against known answers, so a mistake in the hash, in the bytes fed to
 * it or in the text form of the result shows. MD5 results are compared as lower-case hex, HMAC
 * results as padded base64.
 */
#include "framework/core/Crypto/CryptoExtensions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Corvane::Framework::Core::Crypto::CryptoExtensions;

struct DigestCase {
    std::string input;
    std::string expected;
};

TEST(CryptoExtensionsTest, MD5MatchesReferenceVectors) {
    // The inputs of 62 and 80 bytes exceed the 55 that fit into one 64-byte MD5 block together
    // with the padding, so they exercise a second block.
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Non-ASCII text hashes its UTF-8 bytes (the Latin-1 byte of "ü" alone would give cf0eece3...).
        {"\u00fc", "c03410a5204b21cd8229ff754688d743"},
        {"Gr\u00fc\u00dfe, \u041f\u0440\u0438\u0432\u0435\u0442", "6d27747301aae68838f05c7a911a2d3a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CryptoExtensions::ToMD5(c.input), c.expected) << c.input;
    }
}

TEST(CryptoExtensionsTest, HmacSha1MatchesReferenceVectorsInBase64) {
    struct Case {
        std::string key;
        std::string data;
        std::string expected;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "thcxhlUFcmTii8C2+zeMjvFGvgA="},
        {"Jefe", "what do ya want for nothing?", "7/zfauXrL6LSdBbV8YTfnCWafHk="},
        // A key longer than the hash block is hashed first.
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "qkrl4VJy0A6VcFY3zoo7Ve1AIRI="},
        {"", "", "+9sdGxiqbAgyS31ktx+3Y3BpDh0="},
    };
    for (const auto& c : cases) {
        // The data comes first and the key second, the reverse of the field order in Case. Both
        // are strings, so swapped arguments would still compile.
        EXPECT_EQ(CryptoExtensions::ToHMACSHA1(c.data, c.key), c.expected) << c.data;
    }
}

}  // namespace
