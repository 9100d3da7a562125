#pragma once

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"
#include "framework/core/Context/Context.h"

// The signatures of the consent API and the sanctions check, made here with OpenSSL directly so
// that the tests do not lean on the code they test.
namespace ConsentTest {

// A dummy of the deployment's secret, for these tests only.
inline const std::string kSecret = "TestOnlyHashSecret0123456789abcd";

inline std::string Md5Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

inline std::string Base64(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Base64 of the MD5 hex digits of the text: the signature of a consent request or reply.
inline std::string Signature(std::string_view joined) {
    return Base64(Md5Hex(joined));
}

inline std::string UrlSafe(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '+') {
            out += '-';
        } else if (c == '/') {
            out += '_';
        } else if (c != '=') {
            out += c;
        }
    }
    return out;
}

inline std::string HmacSha1(std::string_view key, std::string_view data) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &length);
    return std::string(reinterpret_cast<const char*>(mac), length);
}

// The secret where the consent client reads it.
inline void PutSecret(Base::Value value) {
    auto& context = Corvane::Framework::Core::Context::Context::GetInstance();
    context.CreateContext("GDPRClientService", false);
    (void)context.PutData("GDPRClientService", "HashSecretCode", std::move(value),
                          true);  // the context exists
}

// The text of a JSON member: a text as it is, anything else as JSON, nothing when absent.
inline std::string Member(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return std::string();
    }
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// The signature a request body should carry under the secret.
inline std::string RequestSignature(const nlohmann::json& body, const std::string& secret) {
    std::string joined;
    for (const char* key :
         {"appId", "appVersion", "language", "platform", "requestTimestamp", "sdkVersion", "userId"}) {
        joined += Member(body, key);
        joined += '-';
    }
    return Signature(joined + secret);
}

// A signed user-data reply echoing the request's fields.
inline nlohmann::json SignedUserData(const nlohmann::json& request, std::int64_t timestamp,
                                     const std::string& secret) {
    nlohmann::json userdata = nlohmann::json::object();
    for (const char* key : {"appId", "appVersion", "language", "platform", "sdkVersion", "userId"}) {
        userdata[key] = Member(request, key);
    }
    userdata["gdprStatus"] = true;
    const std::string joined = Member(userdata, "appId") + "-" + Member(userdata, "appVersion") + "-" +
                               Member(userdata, "language") + "-" + Member(userdata, "platform") + "-" +
                               std::to_string(timestamp) + "-" + Member(userdata, "sdkVersion") + "-" +
                               Member(userdata, "userId") + "-" + secret;
    return {{"responseTimestamp", timestamp},
            {"header", Signature(joined)},
            {"status", "ok"},
            {"userdata", userdata}};
}

}  // namespace ConsentTest
