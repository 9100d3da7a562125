// Arbitrary text as the two tutorial resources, then a seeded series of triggers, next steps,
// queries and restarts over one persistence service. Input: four bytes of seed, the events text,
// a NUL byte, the steps text (an empty text is a missing resource). Nothing escapes the service;
// an accepted event that is not an end event becomes the current one, an accepted end event leaves
// none and stores an empty resume point, and every trigger returns (a walk that ran on without end
// would hang the run).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/Reset.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "framework/persistence/Adapters/IDataStoreAdapter.h"
#include "framework/persistence/PersistencyService.h"
#include "framework/tutorial/TutorialService.h"
#include "framework/tutorial/TutorialServiceConsts.h"

namespace {

using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter;
using Corvane::Framework::Services::Tutorial::TutorialService;
using Corvane::Framework::Services::Tutorial::TutorialServiceConsts;

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessara-fuzz-tutorial-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        std::filesystem::create_directories(std::filesystem::path(pattern) / "TutorialData");
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void WriteResource(const char* file, std::string_view text) {
    const std::filesystem::path path = Folder() / "TutorialData" / file;
    std::filesystem::remove(path);
    if (!text.empty()) {
        std::ofstream(path, std::ios::binary) << text;
    }
}

std::shared_ptr<TutorialService> StartService(const std::shared_ptr<PersistencyService>& persistence) {
    auto service = std::make_shared<TutorialService>();
    const std::shared_ptr<void> asDependency(persistence,
                                             static_cast<IPersistencyService*>(persistence.get()));
    for (auto* dependency : service->Dependencies()) {
        if (dependency->Dependency() == typeid(IPersistencyService)) {
            dependency->Inject(asDependency);
        }
    }
    service->Awake();
    service->Start();
    return service;
}

// The names the series draws from: every event and step name, every step's output, and the
// service's own events.
std::vector<std::string> Names(const TutorialService& service) {
    std::vector<std::string> names{"", TutorialServiceConsts::Event::TUTORIAL_START_EVENT,
                                   TutorialServiceConsts::Event::TUTORIAL_END_EVENT, "chapter__ends"};
    for (const auto& [name, event] : service.tutorialUserData().tutorialEventData) {
        names.push_back(name);
    }
    for (const auto& [name, step] : service.tutorialUserData().tutorialStepData) {
        names.push_back(name);
        if (step) {
            names.push_back(step->outputEventName);
            names.push_back(step->inputEventName);
        }
    }
    return names;
}

bool IsEndEvent(const std::string& name) {
    return name.find(TutorialServiceConsts::Event::STEP_END_EVENT_SUFFIX) != std::string::npos ||
           name == TutorialServiceConsts::Event::TUTORIAL_END_EVENT;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Base::ResetAllSingletons();
    Engine::Debug::SetConsoleEnabled(false);
    std::uint32_t seed = 0;
    if (size >= sizeof seed) {
        std::memcpy(&seed, data, sizeof seed);
        data += sizeof seed;
        size -= sizeof seed;
    }
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    WriteResource("tutorialEvents.json", input.substr(0, split));
    WriteResource("tutorialSteps.json",
                  split == std::string_view::npos ? std::string_view() : input.substr(split + 1));
    Engine::Resources::SetFolder(Folder());

    try {
        auto persistence =
            std::make_shared<PersistencyService>(std::vector<std::shared_ptr<IDataStoreAdapter>>{});
        persistence->Awake();
        std::shared_ptr<TutorialService> service = StartService(persistence);
        const std::vector<std::string> names = Names(*service);
        std::mt19937 random(seed);
        for (int i = 0; i < 64; ++i) {
            const std::string& name = names[random() % names.size()];
            switch (random() % 5) {
                case 0:
                case 1: {
                    const bool done = service->IsTutorialDone();
                    const bool accepted = service->TriggerStepWithEventName(name);
                    Check(!accepted || (!name.empty() && !done));
                    if (accepted && IsEndEvent(name)) {
                        Check(service->GetTriggeredEventName().empty());
                        Check(persistence->GetString(TutorialServiceConsts::PERSISTENCY__TUTORIAL_EVENT, "?")
                                  .empty());
                    } else if (accepted) {
                        Check(service->GetTriggeredEventName() == name);
                        Check(service->currentStepData() != nullptr);
                    }
                    break;
                }
                case 2:
                    (void)service->TriggerNextStep();
                    break;
                case 3:
                    Check(!(service->IsEventForcedToTrigger(name) && service->IsEventDone(name)));
                    break;
                default:
                    service = StartService(persistence);  // a restart over the stored progress
                    break;
            }
        }
    } catch (...) {
        std::abort();
    }
    Engine::Resources::SetFolder({});
    return 0;
}
