#include "framework/core/Crypto/RijndaelConverter.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "framework/core/Crypto/CryptoError.h"
#include "tests/framework/core/Crypto/CryptoTestKeys.h"

namespace {

using Corvane::Framework::Core::Crypto::CryptoError;
using Corvane::Framework::Core::Crypto::RijndaelConverter;
using Bytes = std::vector<std::uint8_t>;

// Raw AES-128-CBC without padding, to look inside the converter's ciphertexts and to build
// ciphertexts it must refuse.
std::string RawCbc(bool encrypt, const Bytes& key, const Bytes& iv, const std::string& data) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::string out(data.size(), '\0');
    int n = 0;
    int tail = 0;
    bool ok =
        EVP_CipherInit_ex2(ctx, EVP_aes_128_cbc(), key.data(), iv.data(), encrypt ? 1 : 0, nullptr) == 1 &&
        EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
        EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                         reinterpret_cast<const unsigned char*>(data.data()),
                         static_cast<int>(data.size())) == 1 &&
        EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        throw std::runtime_error("raw cipher failed");
    }
    return out;
}

class RijndaelConverterTest : public ::testing::Test {
protected:
    Bytes key = CryptoTestKeys::RandomBytes(16);
    Bytes iv = CryptoTestKeys::RandomBytes(16);
    RijndaelConverter converter{CryptoTestKeys::Hex(key), iv};

    std::string Text(std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) {
            s.push_back(static_cast<char>('a' + i % 26));
        }
        return s;
    }
};

TEST_F(RijndaelConverterTest, RoundTripsEveryLengthAroundTheBlockSize) {
    for (std::size_t n : {1u, 15u, 16u, 17u, 31u, 32u, 1024u}) {
        const std::string text = Text(n);
        const std::string line = converter.Encrypt(text);
        const auto cipher = Base::Base64DecodeStrict(line);
        ASSERT_TRUE(cipher.has_value()) << n;
        // 1 to 16 bytes of padding: a whole number of blocks, and a full block added to a full block.
        EXPECT_EQ(cipher->size(), (n / 16 + 1) * 16) << n;
        EXPECT_EQ(converter.Decrypt(line), text) << n;
    }
}

TEST_F(RijndaelConverterTest, PaddingIsRandomFillerThenItsLength) {
    for (std::size_t n : {1u, 15u, 16u, 17u}) {
        const std::string plain =
            RawCbc(false, key, iv, *Base::Base64DecodeStrict(converter.Encrypt(Text(n))));
        const std::size_t padding = 16 - n % 16;
        ASSERT_EQ(plain.size(), n + padding);
        EXPECT_EQ(plain.substr(0, n), Text(n));
        EXPECT_EQ(static_cast<std::uint8_t>(plain.back()), padding) << n;
    }
}

TEST_F(RijndaelConverterTest, EqualTextsGiveEqualLinesOnlyWithoutRandomFiller) {
    // Fifteen bytes take one byte of padding, its length: nothing random is left.
    EXPECT_EQ(converter.Encrypt(Text(15)), converter.Encrypt(Text(15)));
    // Otherwise the filler differs from line to line, and both lines read back.
    const std::string a = converter.Encrypt("same record");
    const std::string b = converter.Encrypt("same record");
    EXPECT_NE(a, b);
    EXPECT_EQ(converter.Decrypt(a), "same record");
    EXPECT_EQ(converter.Decrypt(b), "same record");
}

TEST_F(RijndaelConverterTest, EachCallStartsAgainFromTheIv) {
    // 47 bytes take one byte of padding, so the whole ciphertext is fixed: it must be that of a
    // fresh start from the IV, however many texts went through the converter before.
    const std::string text = Text(47);
    const std::string fresh = RawCbc(true, key, iv, text + "\x01");
    const std::string badPadding = Base::Base64Encode(RawCbc(true, key, iv, std::string(16, '\0')));
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(*Base::Base64DecodeStrict(converter.Encrypt(text)), fresh) << round;
        converter.Encrypt(Text(static_cast<std::size_t>(100 + round)));
        EXPECT_EQ(converter.Decrypt(Base::Base64Encode(fresh)), text) << round;
        EXPECT_THROW(converter.Decrypt(badPadding), CryptoError);
    }
}

TEST(RijndaelConverterKnownAnswerTest, MatchesThePublishedCbcVector) {
    // The AES-128-CBC example vector of NIST SP 800-38A (F.2.1), key given in upper case.
    const Bytes iv = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                      0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
    RijndaelConverter converter("2B7E151628AED2A6ABF7158809CF4F3C", iv);
    const std::string block("\x6b\xc1\xbe\xe2\x2e\x40\x9f\x96\xe9\x3d\x7e\x11\x73\x93\x17\x2a", 16);
    const std::string expected("\x76\x49\xab\xac\x81\x19\xb2\x46\xce\xe9\x8e\x9b\x12\xe9\x19\x7d", 16);
    EXPECT_EQ(Base::Base64DecodeStrict(converter.Encrypt(block))->substr(0, 16), expected);
}

TEST_F(RijndaelConverterTest, BlankTextsGiveEmptyTextBothWays) {
    for (const char* blank : {"", "   ", " \t\r\n"}) {
        EXPECT_EQ(converter.Encrypt(blank), "") << '"' << blank << '"';
        EXPECT_EQ(converter.Decrypt(blank), "") << '"' << blank << '"';
    }
    // A text with content is encrypted untrimmed.
    EXPECT_EQ(converter.Decrypt(converter.Encrypt("  padded  ")), "  padded  ");
}

TEST_F(RijndaelConverterTest, DecryptedBytesReadAsUtf8) {
    const std::string text = "Gr\u00fc\u00dfe \u2713";
    EXPECT_EQ(converter.Decrypt(converter.Encrypt(text)), text);
    // A byte that is no UTF-8 becomes U+FFFD.
    EXPECT_EQ(converter.Decrypt(converter.Encrypt("a\xff"
                                                  "b")),
              "a\uFFFDb");
}

TEST_F(RijndaelConverterTest, OneNonAsciiByteAnywhereInALongTextIsDecoded) {
    // Texts of ASCII are taken as they are, eight bytes at a time: a byte of another kind in any
    // place of a word, or in the tail after the last whole word, must still go through the decoder.
    for (std::size_t at : {0u, 7u, 8u, 15u, 16u, 31u, 32u, 35u}) {
        SCOPED_TRACE(at);
        const std::string ascii = Text(36);
        std::string wellFormed = ascii;
        wellFormed.replace(at, 1, "\u00e9");
        EXPECT_EQ(converter.Decrypt(converter.Encrypt(wellFormed)), wellFormed);
        std::string illFormed = ascii;
        illFormed[at] = '\xff';
        std::string expected = ascii;
        expected.replace(at, 1, "\uFFFD");
        EXPECT_EQ(converter.Decrypt(converter.Encrypt(illFormed)), expected);
        EXPECT_EQ(converter.Decrypt(converter.Encrypt(ascii)), ascii);
    }
}

TEST_F(RijndaelConverterTest, RefusesCiphertextsThatAreNotBase64OrNotWholeBlocks) {
    const std::string inner = converter.Encrypt("record");
    const std::string refused[] = {
        "not base64!",
        inner.substr(0, inner.size() - 1),  // length not a multiple of four
        inner + "\n",                       // no blanks inside or around a line
        "====",
        Base::Base64Encode(std::string(15, 'x')),  // not a whole block
        Base::Base64Encode(std::string(17, 'x')),
    };
    for (const auto& text : refused) {
        EXPECT_THROW(converter.Decrypt(text), CryptoError) << text;
    }
}

TEST_F(RijndaelConverterTest, RefusesAPaddingLengthOutsideOneToSixteen) {
    for (int last : {0, 17, 255}) {
        std::string plain(32, 'p');
        plain.back() = static_cast<char>(last);
        const std::string line = Base::Base64Encode(RawCbc(true, key, iv, plain));
        EXPECT_THROW(converter.Decrypt(line), CryptoError) << last;
    }
    // The bounds themselves are fine: 16 removes a whole block, 1 only the length byte.
    for (int last : {1, 16}) {
        std::string plain(32, 'p');
        plain.back() = static_cast<char>(last);
        EXPECT_EQ(converter.Decrypt(Base::Base64Encode(RawCbc(true, key, iv, plain))),
                  std::string(32 - last, 'p'));
    }
}

TEST(RijndaelConverterKeyTest, FromHexStringDecodesPairsOfEitherCase) {
    EXPECT_EQ(RijndaelConverter::FromHexString("0aFf10"), (Bytes{0x0a, 0xff, 0x10}));
    EXPECT_TRUE(RijndaelConverter::FromHexString("").empty());
    EXPECT_TRUE(RijndaelConverter::FromHexString("  \t ").empty());
    for (const char* bad : {"abc", "0", "0g", "0x1f", " 0a1", "0a 1"}) {
        EXPECT_THROW(RijndaelConverter::FromHexString(bad), CryptoError) << bad;
    }
}

TEST(RijndaelConverterKeyTest, RefusesKeyTextsAndIvsThatCannotKeyTheCipher) {
    const Bytes iv(16, 0x42);
    const std::string good = CryptoTestKeys::RandomKeyText();
    const std::string refusedKeys[] = {
        good.substr(1),             // odd number of digits
        "z" + good.substr(1),       // not a hexadecimal digit
        "",                         // no key at all
        good.substr(0, 16),         // 8 bytes
        good + good.substr(0, 16),  // 24 bytes: only AES-128 is offered
    };
    for (const auto& key : refusedKeys) {
        EXPECT_THROW(RijndaelConverter(key, iv), CryptoError) << key.size();
    }
    EXPECT_THROW(RijndaelConverter(good, Bytes(15, 0x42)), CryptoError);
    EXPECT_THROW(RijndaelConverter(good, Bytes(17, 0x42)), CryptoError);
    EXPECT_NO_THROW(RijndaelConverter(good, iv));
}

TEST(RijndaelConverterKeyTest, RefusalsDoNotRepeatTheKeyText) {
    const std::string key = "0123456789abcdef0123456789abcdeZ";
    try {
        RijndaelConverter converter(key, Bytes(16, 0));
        FAIL() << "the key was accepted";
    } catch (const CryptoError& e) {
        EXPECT_EQ(std::string(e.what()).find("0123456789"), std::string::npos) << e.what();
    }
}

}  // namespace
