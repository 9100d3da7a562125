/*
 * Checks how profile pictures are fetched, decoded and cached, using a fake web backend, a fake
 * decoder and a pinned clock. A request is either settled at once, from the cache or by an early
 * failure, or sent to the backend, and then its callbacks wait for frames. The tests therefore
 * queue a response, ask, call Frames(3) and read the outcomes. A second fixture denies tracking
 * and covers the limited login, where the address comes from the profile instead of the Graph base
 * address.
 */
#include "framework/social/Facebook/ApiPlugins/Picture/PictureImplementation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "engine/WebFakeBackend.h"
#include "framework/social/Facebook/ApiPlugins/Picture/DesktopPictureDecoder.h"
#include "framework/social/Facebook/ApiPlugins/Picture/FakePictureDecoder.h"
#include "framework/social/Facebook/ApiPlugins/Picture/PictureExtensions.h"
#include "framework/social/Facebook/ApiPlugins/Picture/PictureSettings.h"
#include "framework/social/Facebook/ApiPlugins/Picture/Requests/GetPicture.h"
#include "tests/framework/social/SocialFixture.h"

namespace {

using namespace SocialTest;
namespace Pic = Facebook::ApiPlugins::Picture;
using Pic::PictureTexture;
using Pic::Requests::GetPicture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr std::int64_t kStart = 1'700'000'000;
constexpr const char* kBase = "https://graph.example.test/";
constexpr const char* kToken = "tok-secret-1";

class PictureImplementationTest : public SocialFixture {
protected:
    // The fixture keeps its own pointers to the installed backend and decoder, so a test can queue
    // responses, read what was sent or replace the decoding after Boot.
    void SetUp() override {
        SocialFixture::SetUp();
        PinClock(kStart);
        web = std::make_shared<Engine::WebFakeBackend>();
        Engine::WebBackend::Install(web);
        decoder = std::make_shared<Pic::FakePictureDecoder>();
        Pic::PictureSettings::InstallDecoder(decoder);
        Pic::PictureSettings::GraphApiBaseAddress(kBase);
        LoggedIn({"public_profile"});
        Boot();
        sdk->graphCalls.clear();
        picture = service->Picture();
    }

    // Asks for the picture; the outcomes are noted as "ok:<name>" and "fail".
    void Get(const std::string& id) {
        // The success callback reads t->name, so it relies on a success coming with a texture.
        picture->GetPicture(
            id, [this](const std::shared_ptr<PictureTexture>& t) { outcomes.push_back("ok:" + t->name); },
            [this] { outcomes.push_back("fail"); });
    }

    std::shared_ptr<Engine::WebFakeBackend> web;
    std::shared_ptr<Pic::FakePictureDecoder> decoder;
    std::shared_ptr<Pic::PictureImplementation> picture;
    std::vector<std::string> outcomes;
};

TEST_F(PictureImplementationTest, APictureIsDownloadedDecodedAndCachedForLessThanAnHour) {
    web->QueueResponse(200, "png-bytes");
    Get("f-1");
    ASSERT_EQ(web->Sent().size(), 1u);
    EXPECT_EQ(web->Sent()[0].url,
              std::string(kBase) + "f-1/picture?width=200&height=200&access_token=" + kToken);
    EXPECT_EQ(web->Sent()[0].method, Engine::WebMethod::Get);
    EXPECT_EQ(web->Sent()[0].maxBodyBytes, Pic::PictureSettings::MaxPictureBytes);
    EXPECT_THAT(outcomes, IsEmpty());
    Frames(3);
    EXPECT_THAT(outcomes, ElementsAre("ok:picture"));
    ASSERT_EQ(decoder->decoded.size(), 1u);
    EXPECT_EQ(std::string(decoder->decoded[0].begin(), decoder->decoded[0].end()), "png-bytes");

    // One second short of an hour the entry still counts, and the answer comes without frames and
    // without a second request.
    PinClock(kStart + 3599);
    Get("f-1");
    EXPECT_THAT(outcomes, ElementsAre("ok:picture", "ok:picture"));
    EXPECT_EQ(web->Sent().size(), 1u);

    // At exactly 3600 seconds the entry has run out, so another response must be queued for the
    // download that follows.
    PinClock(kStart + 3600);
    web->QueueResponse(200, "png-bytes");
    Get("f-1");
    EXPECT_EQ(web->Sent().size(), 2u);
    Frames(3);
    EXPECT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(picture->ValidEntry("f-1")->Timestamp, kStart + 3600);
}

struct TextureCase {
    const char* name;
    std::optional<PictureTexture> texture;  // none: the decoder gives no texture
    std::vector<std::string> outcomes;
    bool cached;
};

std::ostream& operator<<(std::ostream& os, const TextureCase& c) {
    return os << c.name;
}

class PictureTextureTest : public PictureImplementationTest,
                           public ::testing::WithParamInterface<TextureCase> {};

// A texture is the placeholder only if its name is empty and its size is 8 by 8. The table changes
// one of the two at a time: an unnamed 16 by 8 texture and a named 8 by 8 one both succeed and are
// cached. Having no texture differs from a failure, since neither callback runs.
TEST_P(PictureTextureTest, ThePlaceholderFailsAndNoTextureCallsNothing) {
    const TextureCase& c = GetParam();
    // The row is captured by reference, which holds because the parameter outlives the test body;
    // each decode returns a new copy of its texture.
    decoder->decode = [&c](const Engine::WebBytes&) {
        return c.texture ? std::make_shared<PictureTexture>(*c.texture) : nullptr;
    };
    web->QueueResponse(200, "bytes");
    Get("f-1");
    Frames(3);
    EXPECT_EQ(outcomes, c.outcomes);
    EXPECT_EQ(picture->ValidEntry("f-1") != nullptr, c.cached);
}

// The last argument makes the row's name the test's suffix, so names must be unique and contain
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PictureTextureTest,
    ::testing::Values(TextureCase{"Placeholder", PictureTexture{"", 8, 8}, {"fail"}, false},
                      TextureCase{"WideUnnamed", PictureTexture{"", 16, 8}, {"ok:"}, true},
                      TextureCase{"NamedEightByEight", PictureTexture{"avatar", 8, 8}, {"ok:avatar"}, true},
                      TextureCase{"NoTexture", std::nullopt, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureImplementationTest, FailedDownloadsFail) {
    // An answer with an error status and a request with no answer must end alike, without reaching
    // the decoder.
    web->QueueResponse(404, "not found");
    web->QueueError(Engine::WebError::Dns, "no host");
    Get("f-1");
    Get("f-2");
    Frames(3);
    EXPECT_THAT(outcomes, ElementsAre("fail", "fail"));
    EXPECT_THAT(decoder->decoded, IsEmpty());
}

TEST_F(PictureImplementationTest, TheDesktopDecoderMakesEveryDownloadFail) {
    // With a null decoder installed, even a 200 answer ends in the failure callback, unlike the
    // table's row without a texture, which calls nothing.
    Pic::PictureSettings::InstallDecoder(nullptr);
    web->QueueResponse(200, "\x89PNG");
    Get("f-1");
    Frames(3);
    EXPECT_THAT(outcomes, ElementsAre("fail"));
}

TEST_F(PictureImplementationTest, OnlyAnHttpsBaseAddressIsUsed) {
    // An empty base, two other schemes and an https scheme without a host are refused before
    // anything is sent, so no response is queued for them.
    for (const char* base : {"", "http://graph.example.test/", "ftp://x/", "https://"}) {
        Pic::PictureSettings::GraphApiBaseAddress(base);
        Get("f-1");
    }
    // The scheme is matched without regard to case, so this base gives the one request counted
    // below.
    Pic::PictureSettings::GraphApiBaseAddress("HTTPS://graph.example.test/");
    web->QueueResponse(200, "png");
    Get("f-1");
    Frames(3);
    EXPECT_THAT(outcomes, ElementsAre("fail", "fail", "fail", "fail", "ok:picture"));
    EXPECT_EQ(web->Sent().size(), 1u);
    EXPECT_EQ(CountLines("ERROR",
                         "An error occurred while fetching picture: The picture base address is not an "
                         "https address"),
              4u);
}

TEST_F(PictureImplementationTest, TheAddressWithItsTokenIsNeverLogged) {
    // At level All the check covers the most detailed lines too, and the two answers take it
    // through both the failing and the successful path.
    Corvane::Framework::Logging::Logger::Global().Level(Corvane::Framework::Logging::LogLevel::All);
    web->QueueResponse(500, "server error");
    web->QueueResponse(200, "png");
    Get("f-1");
    Get("f-2");
    Frames(3);
    EXPECT_THAT(outcomes, ElementsAre("fail", "ok:picture"));
    EXPECT_THAT(AllLogText(), Not(HasSubstr(kToken)));
}

TEST_F(PictureImplementationTest, TheIdAndTheTokenCannotChangeThePathOrTheQuery) {
    // The id and the token are percent-encoded: the slash, question mark, equals sign and hash of
    // the id stay inside one path segment, and the token's ampersand, equals sign, space and bar
    // stay inside one query value. A space becomes %20, not a plus.
    sdk->accessToken = Token({"public_profile"}, "a&b=c d|e");
    web->QueueResponse(200, "png");
    Get("../me?x=1#");
    ASSERT_EQ(web->Sent().size(), 1u);
    EXPECT_EQ(web->Sent()[0].url,
              std::string(kBase) +
                  "..%2Fme%3Fx%3D1%23/picture?width=200&height=200&access_token=a%26b%3Dc%20d%7Ce");
    EXPECT_EQ(GetPicture::PictureAddress("https://h/", "1234567890", "AbC-_.~9"),
              "https://h/1234567890/picture?width=200&height=200&access_token=AbC-_.~9");
}

TEST_F(PictureImplementationTest, WithoutALoginTheTokenIsEmpty) {
    // Only the flag changes here; the request still goes out, with nothing after access_token=.
    sdk->loggedIn = false;
    web->QueueResponse(200, "png");
    Get("f-1");
    ASSERT_EQ(web->Sent().size(), 1u);
    EXPECT_EQ(web->Sent()[0].url, std::string(kBase) + "f-1/picture?width=200&height=200&access_token=");
}

TEST_F(PictureImplementationTest, WarmupAsksForEachIdInOrder) {
    web->QueueResponse(200, "a");
    web->QueueResponse(200, "b");
    picture->WarmupCache({"f-1", "f-2"});
    // Both requests are out before any frame runs, so the second does not wait for the first
    // answer.
    ASSERT_EQ(web->Sent().size(), 2u);
    EXPECT_THAT(web->Sent()[1].url, HasSubstr("/f-2/picture?"));
    Frames(3);
    EXPECT_TRUE(picture->ValidEntry("f-1"));
    EXPECT_TRUE(picture->ValidEntry("f-2"));
}

TEST_F(PictureImplementationTest, MyPictureIsThePictureOfThePlayersId) {
    web->QueueResponse(200, "png");
    Pic::PictureExtensions::GetMyPicture(
        *service, [&](const std::shared_ptr<PictureTexture>&) { outcomes.push_back("mine"); },
        [&] { outcomes.push_back("fail"); });
    ASSERT_EQ(web->Sent().size(), 1u);
    EXPECT_THAT(web->Sent()[0].url, HasSubstr("/me-1/picture?"));
    Frames(3);

    // The picture fetched above does not help here: without a user id there is no key to look it
    // up by, so the call fails at once and sends nothing.
    sdk->accessToken.reset();  // nobody logged in: no user id
    Pic::PictureExtensions::GetMyPicture(
        *service, [&](const std::shared_ptr<PictureTexture>&) { outcomes.push_back("mine"); },
        [&] { outcomes.push_back("fail"); });
    EXPECT_THAT(outcomes, ElementsAre("mine", "fail"));
    EXPECT_EQ(web->Sent().size(), 1u);
}

class LimitedPictureTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        web = std::make_shared<Engine::WebFakeBackend>();
        Engine::WebBackend::Install(web);
        Pic::PictureSettings::InstallDecoder(std::make_shared<Pic::FakePictureDecoder>());
        // Tracking is denied before Boot, so the service already starts in the limited state these
        // tests need.
        coreCompliance->status = Att::AppTrackingAuthorizationStatus::Denied;
        Boot();
    }
    std::shared_ptr<Engine::WebFakeBackend> web;
};

TEST_F(LimitedPictureTest, AnyIdGetsTheOwnProfileImageCachedUnderTheIdAskedFor) {
    sdk->profile = std::make_shared<const Sdk::Profile>(
        Sdk::Profile{"lim-1", "Me", {}, {}, {}, {}, std::string("https://cdn.example.test/me.jpg")});
    web->QueueResponse(200, "jpg");
    int ok = 0;
    Pic::PictureExtensions::GetPicture(
        *service, "friend-9", [&](const std::shared_ptr<PictureTexture>&) { ++ok; }, [] { FAIL(); });
    ASSERT_EQ(web->Sent().size(), 1u);
    // The id asked for plays no part in the address but is the cache key, so friend-9 gets an
    // entry and the profile's own lim-1 does not.
    EXPECT_EQ(web->Sent()[0].url, "https://cdn.example.test/me.jpg");
    Frames(3);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(service->Picture()->ValidEntry("friend-9"));
    EXPECT_FALSE(service->Picture()->ValidEntry("lim-1"));
}

TEST_F(LimitedPictureTest, WithoutAProfileImageTheRequestFailsAtOnce) {
    int failed = 0;
    // Runs twice, first with no image set by the test and then with an empty image address, which
    // counts the same. Both failures arrive without stepping a frame, and each logs one error.
    auto get = [&] {
        service->Picture()->GetPicture(
            "x", [](const std::shared_ptr<PictureTexture>&) { FAIL(); }, [&] { ++failed; });
    };
    get();
    sdk->profile =
        std::make_shared<const Sdk::Profile>(Sdk::Profile{"lim-1", "Me", {}, {}, {}, {}, std::string()});
    get();
    EXPECT_EQ(failed, 2);
    EXPECT_THAT(web->Sent(), IsEmpty());
    EXPECT_EQ(CountLines("ERROR",
                         "An error occurred while fetching picture: Cannot make the Graph call due the "
                         "Limited Login active"),
              2u);
}

}  // namespace
