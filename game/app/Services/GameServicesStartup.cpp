/*
 * Brings up the services in two stages and then calls back. Initialize hands the framework's slots
 * to ZVApp; when ZVApp reports completion, InitZVAppCallback makes the game's services in two
 * batches, loads them and runs the stored callback. Make turns slots into pending entries, and
 * Load passes them to the service locator in groups joined by their dependencies, so that a
 * failure is logged and stays within its group. The slots, the callback and the completion flag
 * live in one shared state. The other handlers store A/B test data and wipe the device's data on
 * request.
 */
#include "game/app/Services/GameServicesStartup.h"

#include <algorithm>
#include <exception>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base/Reset.h"
#include "base/TypeName.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "framework/app/ZVApp.h"
#include "framework/app/ZVAppConfig.h"
#include "framework/core/Logging/Dbg.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "game/app/Settings/ContextInitializer.h"
#include "game/rules/Constants.h"
#include "game/rules/Services/GameServices.h"

namespace {

using Corvane::Framework::Core::App::ZVApp;
using Corvane::Framework::Core::App::ZVAppConfig;
using Corvane::Framework::Core::Services::Base::AbstractService;
using Corvane::Framework::Core::Services::Base::IService;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceDependencyBase;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
namespace Svc = Corvane::Framework::Services;

// Shared by the static methods. The callback waits here between Initialize and the end of
// start-up, and initCompletedHandled keeps the completion work from running twice.
struct State {
    GameServiceSlots slots = GameServiceSlots::Default();
    GameServicesStartup::Callback callback;
    bool initCompletedHandled = false;
};

// The state is made on first use, and the same first call registers its reset. A reset puts back
// the default slots, so replaced slots are lost, and clears the callback and the flag, so start-up
// can run again.
State& S() {
    static State state;
    static const bool reset = Base::RegisterReset("GameServicesStartup", [] { state = State{}; });
    (void)reset;
    return state;
}

// One service of a batch, made by its slot and not yet handed to the locator.
struct Pending {
    // The type the service is registered under, which is the interface and not the concrete class.
    // Dependencies are matched against it. type_info objects last as long as the program, so the
    // plain pointer stays valid.
    const std::type_info* type;
    std::shared_ptr<IService> service;
    // Remembers the registration type I, which the list has otherwise lost, so that Add<I> can
    // still be called once the group is known.
    std::function<void(ServiceBatch&)> add;
    // Set when the entry is handed to the locator, whether or not loading then succeeds; leftOut
    // is set when a dependency cannot be met. Either one keeps Load from taking the entry again.
    bool declared = false;
    bool leftOut = false;
};

std::string NameOf(const std::type_info& type) {
    return Base::TypeNameOf(type);
}

// Appends the service the slot makes, registered under I; an empty slot, a slot that makes
// nothing and a slot that throws leave it out.
template <class I, class Slot>
void Make(std::vector<Pending>& batch, const Slot& slot) {
    if (!slot) {
        Dbg::Log("No " + NameOf(typeid(I)) + " in this build; start-up goes on without it");
        return;
    }
    std::shared_ptr<I> service;
    try {
        // The slot runs code that may throw, such as a service's constructor. Catching here lets
        // the remaining services of the batch be made.
        service = slot();
    } catch (const std::exception& e) {
        Engine::Debug::LogError("Unable to make the service " + NameOf(typeid(I)) + ": " + e.what());
        return;
    } catch (...) {
        Engine::Debug::LogError("Unable to make the service " + NameOf(typeid(I)));
        return;
    }
    if (!service) {
        Dbg::Log("No " + NameOf(typeid(I)) + " in this build; start-up goes on without it");
        return;
    }
    batch.push_back(Pending{&typeid(I), service, [service](ServiceBatch& b) { b.Add<I>(service); }});
}

bool Contains(const std::vector<std::size_t>& list, std::size_t index) {
    return std::find(list.begin(), list.end(), index) != list.end();
}

// Gathers the entry and, transitively, the entries of the batch it depends on that are not
// handed over yet. False, with the missing registration type, when a dependency is neither
// registered nor to come in this batch.
bool Gather(std::vector<Pending>& batch, std::size_t index, std::vector<std::size_t>& group,
            std::string& missing) {
    if (Contains(group, index)) {
        return true;  // already gathered, or a cycle the locator reports
    }
    // The entry joins the group before its dependencies are followed, and that ends a cycle: if A
    // needs B and B needs A, the second visit to A finds it in the group and returns.
    group.push_back(index);
    const auto* abstract = dynamic_cast<const AbstractService*>(batch[index].service.get());
    if (!abstract) {
        return true;  // the locator refuses it
    }
    for (const ServiceDependencyBase* dependency : abstract->Dependencies()) {
        const std::type_info& wanted = dependency->Dependency();
        // Covers the framework's services and those of groups loaded earlier.
        if (ServiceLocator::Instance().HasService(wanted)) {
            continue;
        }
        // An entry handed over earlier but still not registered does not count, so a service that
        // needs it is left out instead of loading it a second time.
        auto it = std::find_if(batch.begin(), batch.end(), [&wanted](const Pending& p) {
            return *p.type == wanted && !p.declared && !p.leftOut;
        });
        if (it == batch.end()) {
            // Names the innermost gap. If A needs B and B needs an absent C, the warning for A
            // names C, not B.
            missing = NameOf(wanted);
            return false;
        }
        if (!Gather(batch, static_cast<std::size_t>(it - batch.begin()), group, missing)) {
            return false;
        }
    }
    return true;
}

// Boots the batch in order, each service together with the services of the batch it depends
// on, so that one that cannot come up leaves the others alone.
void Load(std::vector<Pending>& batch) {
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (batch[i].declared || batch[i].leftOut) {
            continue;
        }
        std::vector<std::size_t> group;
        std::string missing;
        // Only the entry that began the group is marked. Others already gathered are not loaded
        // here but get their own turn, since they may not need what is missing.
        if (!Gather(batch, i, group, missing)) {
            batch[i].leftOut = true;
            Engine::Debug::LogWarning("The service " + NameOf(*batch[i].type) + " is left out: it needs " +
                                      missing + ", which is not registered");
            continue;
        }
        ServiceBatch services;
        std::string names;
        // If entry 0 needs entry 2, the group is 0 and 2 and both load now. Entry 1 follows on its
        // own, and entry 2 is skipped when its turn comes.
        for (std::size_t g : group) {
            batch[g].add(services);
            // Marked before loading, so a group that fails or throws is not tried again.
            batch[g].declared = true;
            names += (names.empty() ? "" : ", ") + NameOf(*batch[g].type);
        }
        try {
            if (!ServiceLocator::Instance().LoadServices(services)) {
                Engine::Debug::LogError("Loading the services " + names + " did not complete");
            }
        } catch (const std::exception& e) {
            Engine::Debug::LogError("Loading the services " + names + " failed: " + e.what());
        }
    }
}

// The persisted keys that a test's variant data must not write.
constexpr std::string_view kProtectedKeys[] = {
    Constants::DBKeys::SAVE_GAME,
    "userService_UserId",
    "data_policy_terms_of_services_status",
    "terms_of_services_status_synced",
    "data_policy_consent_status",
    "consent_status_synced",
    "data_policy_consent_showed_once",
    "data_policy_original_locale",
    "data_policy_last_locale",
    "accepted_legal_versions",
    "legal_version_synced_with_server_once",
    "ccpa_status",
    "ccpa_status_synced",
    "ccpa_status_adjust_synced",
    "consent_last_read_ad_network_list",
    "consent_last_controlled_app_version_network_list",
};
// Compared with the start of a key, unlike the names above, which must match in full. A key such
// as "sttg/volume" is therefore protected without being listed.
constexpr std::string_view kProtectedPrefixes[] = {"sttg/", "qndl-"};

}  // namespace

// Gives the live table, not a copy. Replace slots before Initialize: it copies the framework's
// slots into the configuration, and the game's are read once the framework is up.
GameServiceSlots& GameServicesStartup::Slots() {
    return S().slots;
}

void GameServicesStartup::Initialize(Callback callback) {
    State& s = S();
    // The callback is stored and the completion handler added before ZVApp::Init, so that
    // completion cannot be reported before there is someone to hear it. Call Initialize once per
    // start-up: after completion has been handled, a later callback is not run until the state is
    // reset.
    s.callback = std::move(callback);
    ZVApp::AddOnInitCompleted([] { InitZVAppCallback(); });
    auto config = std::make_shared<ZVAppConfig>(
        ContextInitializer::APPLICATION_ID_QUENDLE(), std::nullopt, OnABRegisterSuccess, OnABRegisterFail,
        OnABExitTest, OnABTestBootFlowCompleted, DeleteDataFromDevice, true, "invariant", nullptr, false);
    config->ServiceFactory = s.slots.Framework;
    ZVApp::Init(std::move(config));
}

void GameServicesStartup::InitZVAppCallback() {
    State& s = S();
    if (s.initCompletedHandled) {
        return;
    }
    s.initCompletedHandled = true;
    const GameServiceSlots& slots = s.slots;

    // The social-network service is loaded and initialised before any service of the second batch
    // is made.
    std::vector<Pending> first;
    Make<Svc::SocialNetwork::Facebook::IFacebookService>(first, slots.SocialNetwork);
    Load(first);
    if (auto social = GameServices::Find<Svc::SocialNetwork::Facebook::IFacebookService>()) {
        social->Initialize();
    } else {
        Engine::Debug::LogWarning("No social-network service is registered: its initialisation is skipped");
    }

    std::vector<Pending> second;
    Make<Svc::CrashReporter::ICrashReporterService>(second, slots.CrashReporter);
    Make<IAttributionService>(second, slots.Attribution);
    Make<Svc::Audio::IAudioService>(second, slots.Audio);
    Make<DataProvider>(second, slots.DataProvider);
    Make<TimeService>(second, slots.Time);
    Make<ThemeDataService>(second, slots.ThemeData);
    GameServiceSlots::Create<IAdvertisingService> adProvider;
    // Make calls a slot without arguments, but this one takes options, so a filled slot is
    // wrapped. An empty one leaves adProvider empty, and Make logs and skips it.
    if (slots.AdProvider) {
        adProvider = [] { return InitAdProvider(); };
    }
    Make<IAdvertisingService>(second, adProvider);
    Make<AdManager>(second, slots.AdManager);
    Make<ITutorialService>(second, slots.Tutorial);
    Make<Svc::HapticService::HapticService>(second, slots.Haptic);
    Make<Svc::OFAC::IOFACIntegrationService>(second, slots.SanctionsCheck);
    // The order of the Make calls above is the load order, except that a dependency is pulled
    // forward into the group of the first service that needs it.
    Load(second);

    if (auto attribution = GameServices::Find<IAttributionService>()) {
        attribution->SendEvent(AttributionEvent::SessionCount);
    } else {
        Engine::Debug::LogWarning("No attribution service is registered: the session-count event is skipped");
    }

    // Runs last, so the callback can find the services that came up; it runs even if some did not.
    // The callback is taken out of the state first, which releases what it holds and keeps it from
    // running again.
    if (Callback callback = std::exchange(s.callback, nullptr)) {
        callback();
    }
}

std::shared_ptr<IAdvertisingService> GameServicesStartup::InitAdProvider() {
    const auto& slot = S().slots.AdProvider;
    return slot ? slot(AdProviderOptions{}) : nullptr;
}

void GameServicesStartup::OnABRegisterSuccess(ABTestService& /*sender*/, const ABTestEventArgs& args) {
    const auto& read = S().slots.VariantDataOf;
    if (!read) {
        Engine::Debug::LogWarning("A/B test variant data cannot be read in this build; nothing is written");
        return;
    }
    if (std::optional<VariantData> data = read(args)) {
        WriteVariantData(*data);
    }
}

void GameServicesStartup::OnABRegisterFail(ABTestService& /*sender*/, const ABTestErrorArgs& /*args*/) {}

void GameServicesStartup::OnABExitTest(ABTestService& /*sender*/, const ABTestEventArgs& /*args*/) {}

void GameServicesStartup::OnABTestBootFlowCompleted(ABTestService& /*sender*/) {}

bool GameServicesStartup::IsProtectedKey(std::string_view key) {
    for (std::string_view prefix : kProtectedPrefixes) {
        if (key.starts_with(prefix)) {
            return true;
        }
    }
    return std::find(std::begin(kProtectedKeys), std::end(kProtectedKeys), key) != std::end(kProtectedKeys);
}

// Each entry is judged alone: a protected key or a value without text is skipped with a warning
// and the rest are still written. Of "sttg/volume" and "theme", both with text, only "theme" is
// stored.
void GameServicesStartup::WriteVariantData(const VariantData& data) {
    auto db = GameServices::Find<Svc::Persistence::IPersistencyService>();
    if (!db) {
        Engine::Debug::LogWarning(
            "No persistence service is registered: A/B test variant data is not written");
        return;
    }
    for (const auto& [key, value] : data) {
        if (IsProtectedKey(key)) {
            Engine::Debug::LogWarning("A/B test variant data may not write the key " + key +
                                      "; it is skipped");
            continue;
        }
        const std::string* text = value.TryGet<std::string>();
        if (!text) {
            Engine::Debug::LogWarning("A/B test variant value of " + key + " is not text; it is skipped");
            continue;
        }
        db->SetString(key, *text, false);
    }
}

// Each step stands alone, so a missing service is only logged and the rest of the deletion still
// happens.
void GameServicesStartup::DeleteDataFromDevice() {
    if (auto provider = GameServices::Find<DataProvider>()) {
        // Set before the stores are wiped: Main saves the game on pause and on destruction, and a
        // save after the wipe would bring data back.
        provider->hasGDPRRemoveCall = true;
    } else {
        Engine::Debug::LogWarning("No data service is registered: there is no saved game to stop");
    }
    if (auto analytics = GameServices::Find<Svc::Analytics::IAnalyticsService>()) {
        analytics->DestroyAnalyticsData();
    } else {
        Engine::Debug::LogWarning("No analytics service is registered: its data deletion is skipped");
    }
    if (auto db = GameServices::Find<Svc::Persistence::IPersistencyService>()) {
        db->DeleteAll();
    } else {
        Engine::Debug::LogWarning("No persistence service is registered: its keys are not deleted");
    }
    // Clears the engine's preference store whether or not a persistence service was found, then
    // saves it so that the wipe lasts beyond this run.
    Engine::PlayerPrefs::DeleteAll();
    if (!Engine::PlayerPrefs::Save()) {
        Engine::Debug::LogError("The wiped preference store could not be saved");
    }
}
