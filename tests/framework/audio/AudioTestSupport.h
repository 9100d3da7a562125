#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Audio/AudioSource.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "framework/audio/AudioService.h"
#include "framework/audio/AudioServiceConsts.h"
#include "framework/core/Context/ContextBuilder.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/persistence/IPersistencyService.h"
#include "framework/persistence/PersistencyService.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/framework/persistence/PersistenceFixture.h"
#include "tests/support/TestSupport.h"

namespace AudioTest {

using Corvane::Framework::Core::Context::ContextBuilder;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Services::Audio::AudioService;
using Corvane::Framework::Services::Audio::AudioServiceConsts;
using Corvane::Framework::Services::Audio::IAudioService;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter;
using DataList = AudioServiceConsts::Context::AudioDataList;
using GroupList = AudioServiceConsts::Context::AudioGroupList;
using DelayOffsets = AudioServiceConsts::Context::AudioDelayOffsets;

constexpr const char* kServiceCategory = "Corvane.Framework.Services.Audio.AudioService";

// The game's sounds, in the order of its settings: sound id -> resource path.
inline DataList GameDataList() {
    DataList list{{"game_over", "Audio/GameOver"},
                  {"game_over_hiscore", "Audio/GameOver-HiScore"},
                  {"hiscore", "Audio/HiScore"},
                  {"play", "Audio/Play"},
                  {"ui_tap", "Audio/UiTap"}};
    for (int i = 1; i <= 13; ++i) {
        list.insert_or_assign("line_cleared_" + std::to_string(i), "Audio/LineCleared" + std::to_string(i));
    }
    list.insert_or_assign("new_piece_tray", "Audio/NewPieceTray");
    list.insert_or_assign("piece_placed", "Audio/PiecePlaced");
    list.insert_or_assign("piece_placing_failed", "Audio/PiecePlacingFailed");
    list.insert_or_assign("piece_picked_up", "Audio/PiecePickedUp");
    return list;
}

// The game's one group: "line_cleared" with its 13 sounds in ascending order.
inline GroupList GameGroupList() {
    std::vector<std::string> sounds;
    for (int i = 1; i <= 13; ++i) {
        sounds.push_back("line_cleared_" + std::to_string(i));
    }
    return GroupList{{"line_cleared", sounds}};
}

// The clip's name as the engine gives it: the file name of its path.
inline std::string ClipName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// A WAV file of silence: mono, 16 bits, 8000 frames a second, that many seconds long.
inline std::vector<std::uint8_t> Wav(double seconds) {
    const auto dataBytes = static_cast<std::uint32_t>(seconds * 8000) * 2;
    std::vector<std::uint8_t> b;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);     // PCM
    put(1, 2);     // channels
    put(8000, 4);  // frames a second
    put(16000, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    b.resize(b.size() + dataBytes, 0);
    return b;
}

// One clip file for every sound of the game below root, each that many seconds long.
inline void WriteGameClips(const std::filesystem::path& root, double seconds) {
    const std::vector<std::uint8_t> bytes = Wav(seconds);
    for (const auto& [id, path] : GameDataList()) {
        const std::filesystem::path file = root / (path + ".wav");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

// The game's settings of the audio context, with the delay offsets given (the game's are empty).
inline void PutGameSettings(const DelayOffsets& delays = {}) {
    ContextBuilder::Create()
        .BeginContext(AudioServiceConsts::Context::NAME)
        .PutData(AudioServiceConsts::Context::KEY__AUDIO_DATA_LIST, GameDataList(), false)
        .PutData(AudioServiceConsts::Context::KEY__AUDIO_DELAY_OFFSETS, delays, false)
        .PutData(AudioServiceConsts::Context::KEY__AUDIO_GROUP_LIST, GameGroupList(), false)
        .EndContext();
}

// Fills the service's persistence dependency, as the service locator does before Awake.
inline void Inject(AudioService& service, const std::shared_ptr<IPersistencyService>& persistence) {
    for (auto* dependency : service.Dependencies()) {
        if (dependency->Dependency() == typeid(IPersistencyService)) {
            dependency->Inject(std::shared_ptr<void>(persistence, persistence.get()));
        }
    }
}

// A player of the test's own with the game's clips under a temporary resource folder, an
// in-memory persistence service that records every write, and the service's Info lines let
// through. The audio output is the derived fixture's.
class AudioFixture : public EngineTest::PlayerTest {
protected:
    explicit AudioFixture(double clipSeconds = 1.0) : clipSeconds_(clipSeconds) {}

    void SetUp() override {
        PlayerTest::SetUp();
        Engine::Resources::SetFolder(dir.Path() / "Resources");
        WriteGameClips(dir.Path() / "Resources", clipSeconds_);
        Corvane::Framework::Logging::Logger::Factory::Create<AudioService>().Level(
            Corvane::Framework::Logging::LogLevel::Info);
        store = std::make_shared<PersistenceTest::RecordingAdapter>();
        persistence =
            std::make_shared<PersistencyService>(std::vector<std::shared_ptr<IDataStoreAdapter>>{store});
    }

    // Boots the persistence service and the audio service through the service locator.
    std::shared_ptr<AudioService> Boot() {
        auto service = std::make_shared<AudioService>();
        EXPECT_TRUE(ServiceLocator::Instance().LoadServices(
            ServiceBatch().Add<IPersistencyService>(persistence).Add<IAudioService>(service)));
        EXPECT_TRUE(ServiceLocator::Instance().HasService<IAudioService>());
        return service;
    }

    // The audio sources of the first "Audio Player": the music source, then every source added
    // after it (the effect pool and the looping sources, in the order they were made).
    std::vector<Engine::AudioSource*> Sources() {
        Engine::GameObject* player = Engine::Scene::Find("Audio Player");
        return player ? player->GetComponents<Engine::AudioSource>() : std::vector<Engine::AudioSource*>{};
    }

    // The service's log lines as "LEVEL message".
    std::vector<std::string> ServiceLines() {
        std::vector<std::string> out;
        const std::string category = std::string("[") + kServiceCategory + "] ";
        for (const Engine::LogEntry& entry : Log().Entries()) {
            const std::size_t at = entry.text.find(category);
            const std::size_t zv = entry.text.find("[ZV] [");
            if (at == std::string::npos || zv == std::string::npos) {
                continue;
            }
            std::string message = entry.text.substr(at + category.size());
            if (message.ends_with("</color>")) {
                message.resize(message.size() - 8);
            }
            const std::size_t levelEnd = entry.text.find(']', zv + 6);
            out.push_back(entry.text.substr(zv + 6, levelEnd - zv - 6) + " " + message);
        }
        return out;
    }

    // The stored writes of a key ("SetBool effects_muted True 1": value, then the flush flag).
    std::vector<std::string> Writes(const std::string& key) {
        std::vector<std::string> out;
        for (const std::string& call : store->calls) {
            if (call.rfind("SetBool " + key + " ", 0) == 0) {
                out.push_back(call);
            }
        }
        return out;
    }

    TestSupport::TempDir dir;
    std::shared_ptr<PersistenceTest::RecordingAdapter> store;
    std::shared_ptr<PersistencyService> persistence;

private:
    double clipSeconds_;
};

}  // namespace AudioTest
