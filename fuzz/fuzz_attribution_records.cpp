// Arbitrary text as the two persisted attribution records: the first-install record and the
// SKAdNetwork provider's record, read alone and then through a start of the attribution service on
// an iOS device with both texts stored. A reader never throws; a record it accepts writes back to a
// text that reads as the same record; the service's start takes an accepted first-install record as
// it is and anything else as an older installation, and survives whatever times the stored SKAN
// record holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/Debug.h"
#include "framework/attribution/AppleSKANAttributionProvider.h"
#include "framework/attribution/AttributionDevice.h"
#include "framework/attribution/IAppleSKANNativeBridge.h"
#include "framework/attribution/QNDLAppAttributionData.h"
#include "framework/attribution/QNDLAppleSKANAppAttributionProviderData.h"
#include "framework/attribution/QNDLAttributionService.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/persistence/PersistencyService.h"

namespace Attr = Corvane::Framework::Services::Attribution;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::User::IUserService;

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

class Device final : public Attr::IAppleSKANNativeBridge {
public:
    bool QNDL_AppleSKAN_IsSupported() override { return true; }
    void QNDL_AppleSKAN_UpdateConversionValue(std::int32_t value) override { Require(value >= 0); }
    void QNDL_AppleSKAN_RegisterAppForAdNetworkAttribution() override {}
    std::int32_t QNDL_TEST(std::int32_t) override { return 0; }
};

class ExistingUser final : public Corvane::Framework::Core::Services::Base::AbstractService,
                           public IUserService {
public:
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    std::string GetUserId() override { return "0123456789abcdef0123456789abcdef"; }
    bool IsFirstInstall() override { return false; }
};

template <class Record>
std::optional<Record> ReadAndRoundTrip(std::string_view text) {
    std::optional<Record> record = Record::FromJson(text);
    if (record) {
        Require(Record::FromJson(record->ToJson()) == record);
    }
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Engine::Debug::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;

    // The text is split at its first NUL: the first-install record, then the SKAN record (the
    // whole text for both when there is none).
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view appText = split == std::string_view::npos ? input : input.substr(0, split);
    const std::string_view skanText = split == std::string_view::npos ? input : input.substr(split + 1);

    const std::optional<Attr::QNDLAppAttributionData> app =
        ReadAndRoundTrip<Attr::QNDLAppAttributionData>(appText);
    const std::optional<Attr::QNDLAppleSKANAppAttributionProviderData> skan =
        ReadAndRoundTrip<Attr::QNDLAppleSKANAppAttributionProviderData>(skanText);

    auto persistence = std::make_shared<PersistencyService>(std::vector<PersistencyService::AdapterPtr>{});
    persistence->SetString("qndl-attribution-app-data", std::string(appText), false);
    persistence->SetString(Attr::AppleSKANAttributionProvider::PersistencyKey, std::string(skanText), false);
    auto user = std::make_shared<ExistingUser>();

    Attr::AttributionDevice device;
    device.platform = Corvane::Framework::Core::Infra::Platform::Ios;
    device.epochSeconds = [] { return std::int64_t{1700000000}; };
    device.skanBridge = std::make_shared<Device>();
    Attr::QNDLAttributionService service(device);
    for (auto* dependency : service.Dependencies()) {
        if (dependency->Dependency() == typeid(IPersistencyService)) {
            dependency->Inject(
                std::shared_ptr<void>(persistence, static_cast<IPersistencyService*>(persistence.get())));
        } else {
            dependency->Inject(std::shared_ptr<void>(user, static_cast<IUserService*>(user.get())));
        }
    }
    service.Awake();
    service.Start();

    Require(service.GetFirstInstallTimestamp() == (app ? app->FirstInstallTimestamp : 1451606400));
    const auto provider = std::dynamic_pointer_cast<Attr::AppleSKANAttributionProvider>(
        service.GetProvider(Attr::AppleSKANAttributionProvider::ProviderId));
    Require(provider != nullptr);
    const bool enabled = app && app->AttributionSystemVersion == Attr::QNDLAttributionSystemVersion::Version2;
    Require(provider->IsEnabled() == enabled);
    // A stored record that could be read is the provider's; a started window keeps its start.
    if (skan && provider->Data() && skan->IsSKANAttributionProcessStarted) {
        Require(provider->Data()->SKANAttributionProcessStartTimestamp ==
                skan->SKANAttributionProcessStartTimestamp);
    }
    if (!enabled) {
        Require(provider->Data().has_value() == skan.has_value());
    }
    (void)provider->GetAttributionWindowTimeLeft();
    service.SendAttributionEvent(Attr::AppleSKANAttributionProvider::FirstInstallEventKey, nullptr);
    service.Destroy();
    return 0;
}
