/*
 * Provides the fixtures and helpers that the network tests share. The fixtures give each test a
 * player, a coroutine controller and the captured log, and optionally put a fake back end in place
 * of the network. A collector records the responses together with the frame they arrived in.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/WebBackend.h"
#include "engine/WebFakeBackend.h"
#include "framework/core/Net/Http/ResponseData.h"
#include "framework/core/Scene/CoroutineController.h"
#include "tests/framework/core/PlayerFixture.h"

namespace NetTest {

using Corvane::Framework::Core::Network::Http::HttpResponseHandler;
using Corvane::Framework::Core::Network::Http::ResponseData;

// A player of the test's own with the scene hub's controller, and the captured engine log.
class FrameTest : public CoreTest::PlayerFixture {
protected:
    // The player goes first, while the back end is still installed; afterwards the global back end
    // is cleared so that it does not carry over into the next test.
    void TearDown() override {
        player.reset();
        Engine::WebBackend::Install(nullptr);
        PlayerFixture::TearDown();
    }
    Engine::CapturingLogSink& Log() { return capture->Sink(); }

    std::shared_ptr<Corvane::Framework::Core::Scene::CoroutineController> controller =
        std::make_shared<Corvane::Framework::Core::Scene::CoroutineController>();
};

// The same over the engine's fake web back end.
class FakeBackendTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        fake = std::make_shared<Engine::WebFakeBackend>();
        Engine::WebBackend::Install(fake);
    }
    std::shared_ptr<Engine::WebFakeBackend> fake;
};

// Every response handed to the callbacks it made, with the frame it came in.
class Responses {
public:
    // The handler holds the list itself, not this object, so it may be called after the collector
    // is gone. It reads the current player's frame count when called, so a player must exist then.
    HttpResponseHandler Handler() {
        auto got = got_;
        return [got](const ResponseData& r) {
            got->push_back({r, Engine::Player::Current().time().frameCount});
        };
    }
    std::size_t Count() const { return got_->size(); }
    // An index out of range throws, rather than reading past the list.
    const ResponseData& operator[](std::size_t i) const { return got_->at(i).response; }
    std::int64_t FrameOf(std::size_t i) const { return got_->at(i).frame; }

private:
    struct Entry {
        ResponseData response;
        std::int64_t frame;
    };
    std::shared_ptr<std::vector<Entry>> got_ = std::make_shared<std::vector<Entry>>();
};

inline Engine::WebBytes Bytes(std::string_view text) {
    return Engine::WebBytes(text.begin(), text.end());
}

// Makes a missing body distinguishable from an empty one.
inline std::string Text(const std::optional<Engine::WebBytes>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<absent>");
}

}  // namespace NetTest
