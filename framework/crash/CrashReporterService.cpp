/*
 * Builds the adapter that the configuration names and passes the service's calls on to it. Awake
 * reads the choice and its options from the context store and fills adapter_, so it has to run
 * before Start, which initialises that adapter and then hands it the user id. The remaining
 * methods forward their arguments unchanged and share no state but adapter_, which they test for
 * null first.
 */
#include "framework/crash/CrashReporterService.h"

#include <typeinfo>
#include <utility>

#include "framework/core/Context/Context.h"
#include "framework/crash/CrashReporterContextDef.h"
#include "framework/crash/CrashReporterSdkAdapter.h"
#include "framework/crash/CrashReporterSdkAdapterOptions.h"
#include "framework/crash/CrashReporterServiceConsts.h"

namespace Corvane::Framework::Services::CrashReporter {

using Consts = CrashReporterServiceConsts;

CrashReporterService::CrashReporterService()
    : AbstractService(std::make_shared<CrashReporterContextDef>()),
      logWriter_(Logging::Logger::Factory::Create(typeid(CrashReporterService))) {}

void CrashReporterService::Awake() {
    if (adapter_) {
        logWriter_.Warn("CrashReporter already initialized.");
        return;
    }
    const auto& store = Core::Context::Context::GetInstance();
    const ::Base::Value adapter = store.GetData(Consts::Context::Name, Consts::Context::KeyAdapter);
    const ::Base::Value options = store.GetData(Consts::Context::Name, Consts::Context::KeyAdapterOptions);
    // A null adapterName and a value other than Sdk both leave adapter_ empty. That case ends in
    // the error line below, not in an exception, and a later Awake would read the context again.
    const auto* adapterName = adapter.TryGet<Consts::AdapterNames>();
    if (adapterName && *adapterName == Consts::AdapterNames::Sdk) {
        // Options of another class reach the adapter as none, which it refuses.
        adapter_ = std::make_shared<CrashReporterSdkAdapter>(
            std::dynamic_pointer_cast<CrashReporterSdkAdapterOptions>(
                CrashReporterContextDef::AdapterOptionsOf(options)));
    }
    if (adapter_) {
        logWriter_.Debug("CrashReporter initialized successfully");
    } else {
        logWriter_.Error("CrashReporter initialization result in error.");
    }
}

void CrashReporterService::Start() {
    if (adapter_) {
        adapter_->Initialize();
    }
    // The user service is asked for its id even when no adapter was built; SetUserId then drops
    // the answer. The call stands after Initialize so that the adapter is initialised before it
    // gets this id.
    SetUserId(userService_->GetUserId());
}

void CrashReporterService::SetUserId(const std::string& userId) {
    if (adapter_) {
        adapter_->SetUserId(userId);
    }
}

void CrashReporterService::AddMetadata(const std::string& key, const MetadataDictionary& value) {
    if (adapter_) {
        adapter_->AddMetadata(key, value);
    }
}

void CrashReporterService::AddMetadata(const std::string& key,
                                       CrashReporterDelegate::MetadataCallback metadataCallback) {
    if (adapter_) {
        // The callback is this method's own copy, so it can be moved on. Without an adapter it is
        // destroyed when the call returns.
        adapter_->AddMetadata(key, std::move(metadataCallback));
    }
}

void CrashReporterService::RemoveMetadata(const std::string& key) {
    if (adapter_) {
        adapter_->RemoveMetadata(key);
    }
}

void CrashReporterService::RecordException(const std::exception& e,
                                           const std::optional<MetadataDictionary>& metadata,
                                           const std::optional<std::string>& contextName) {
    if (adapter_) {
        adapter_->RecordException(e, metadata, contextName);
    }
}

}  // namespace Corvane::Framework::Services::CrashReporter
