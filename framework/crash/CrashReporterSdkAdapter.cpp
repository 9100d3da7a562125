/*
 * Passes crash-reporter calls on to the SDK and adds the texts of metadata callbacks to reports as
 * they are prepared. Initialize starts the SDK, applies the options and hooks onBeforeNotify in;
 * fixed metadata goes straight to the SDK, while callbacks stay here. The callback map is never
 * changed in place: AddMetadata and RemoveMetadata copy it and swap the pointer under the lock, so
 * a report can walk its own map unlocked.
 */
#include "framework/crash/CrashReporterSdkAdapter.h"

#include <typeinfo>
#include <utility>
#include <version>

#include "base/Assert.h"
#include "framework/crash/CrashReporterInvalidArgumentException.h"
#include "framework/crash/Sdk/CrashReportingPlatform.h"

namespace Corvane::Framework::Services::CrashReporter {

namespace {

// For example, 17, 0 and 6 give "17.0.6".
std::string Dotted(long major, long minor, long patch) {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

}  // namespace

CrashReporterSdkAdapter::CrashReporterSdkAdapter(std::shared_ptr<CrashReporterSdkAdapterOptions> options,
                                                 std::shared_ptr<Sdk::ICrashReportingSdk> sdk)
    : options_(std::move(options)),
      sdk_(std::move(sdk)),
      logger_(Logging::Logger::Factory::Create(typeid(CrashReporterSdkAdapter))),
      delegateCallbacks_(std::make_shared<const Callbacks>()) {
    // The member is tested because the parameter has been moved from. The callback map starts
    // empty rather than null, so later code dereferences it without a check.
    if (!options_) {
        throw CrashReporterInvalidArgumentException("options");
    }
    if (!sdk_) {
        sdk_ = Sdk::CrashReportingPlatform::Current();
    }
}

void CrashReporterSdkAdapter::Initialize() {
    const CrashReporterSdkAdapterOptions& o = *options_;
    sdk_->Start(o.ApiKey(), o.AutoNotify());
    sdk_->SetAutoNotify(o.AutoNotify());
    // Stall detection needs both options: with AutoNotify off it is turned off even if
    // AutoDetectAnrs is on.
    sdk_->SetAutoDetectAnrs(o.AutoNotify() && o.AutoDetectAnrs());
    sdk_->SetAutoCaptureSessions(o.AutoCaptureSessions());
    sdk_->SetUniqueLogsTimePeriod(o.UniqueLogsPerSecond());
    sdk_->SetNotifyLevel(o.NotifyLevel());
    sdk_->SetReleaseStage(GetReleaseStage());
    sdk_->SetMaximumBreadcrumbs(o.MaximumBreadcrumbs());
    sdk_->SetScriptingBackend(GetScriptingBackend());
    sdk_->SetRuntimeVersion(GetRuntimeVersion());
    sdk_->SetApiCompatibilityLevel(GetApiCompatibilityLevel());
    // A weak pointer keeps the SDK's callback from holding the adapter alive. It would be empty in
    // the constructor or without an owning shared_ptr, and the callback would then do nothing.
    std::weak_ptr<CrashReporterSdkAdapter> self = weak_from_this();
    BASE_DEBUG_ASSERT(!self.expired(), "the adapter is owned by a std::shared_ptr");
    sdk_->AddOnBeforeNotify([self](Sdk::CrashReport& report) {
        if (auto adapter = self.lock()) {
            adapter->onBeforeNotify(report);
        }
    });
}

void CrashReporterSdkAdapter::onBeforeNotify(Sdk::CrashReport& report) {
    // Only the pointer is copied under the lock. A callback may itself call AddMetadata or
    // RemoveMetadata, which would deadlock on this mutex if it were still held.
    std::shared_ptr<const Callbacks> callbacks;
    {
        std::lock_guard lock(callbacksMutex_);
        callbacks = delegateCallbacks_;
    }
    for (const auto& [key, callback] : *callbacks) {
        try {
            // The callback runs before the report is touched, so one that throws adds no section
            // and the loop goes on to the next key.
            report.AddMetadata(key, callback());
        } catch (const std::exception& e) {
            logger_.Warn("Metadata callback of section '{0}' failed", key, e);
        } catch (...) {
            logger_.Warn("Metadata callback of section '{0}' failed with an exception of unknown type", key);
        }
    }
}

void CrashReporterSdkAdapter::SetUserId(const std::string& userId) {
    sdk_->SetUser(userId);
}

void CrashReporterSdkAdapter::AddMetadata(const std::string& key, const MetadataDictionary& dictionary) {
    sdk_->AddMetadata(key, dictionary);
}

void CrashReporterSdkAdapter::AddMetadata(const std::string& key,
                                          CrashReporterDelegate::MetadataCallback metadataCallback) {
    if (!metadataCallback) {
        throw CrashReporterInvalidArgumentException("metadataCallback");
    }
    // The lock covers the copy as well as the swap; otherwise two concurrent changes could start
    // from the same map and one would be lost.
    std::lock_guard lock(callbacksMutex_);
    auto next = std::make_shared<Callbacks>(*delegateCallbacks_);
    next->insert_or_assign(key, std::move(metadataCallback));
    delegateCallbacks_ = std::move(next);
}

void CrashReporterSdkAdapter::RemoveMetadata(const std::string& key) {
    // The SDK is called before the lock is taken. A report that already holds the earlier map may
    // still run the removed callback.
    sdk_->ClearMetadata(key);
    std::lock_guard lock(callbacksMutex_);
    if (!delegateCallbacks_->contains(key)) {
        return;
    }
    auto next = std::make_shared<Callbacks>(*delegateCallbacks_);
    (void)next->erase(key);  // present: checked above
    delegateCallbacks_ = std::move(next);
}

void CrashReporterSdkAdapter::RecordException(const std::exception& e,
                                              const std::optional<MetadataDictionary>& metadata,
                                              const std::optional<std::string>& contextName) {
    // Metadata and context name are captured by value, so the lambda does not depend on the
    // caller's arguments staying alive.
    sdk_->Notify(e, Sdk::Severity::Error, [metadata, contextName](Sdk::CrashReport& report) {
        if (contextName) {
            report.SetContext(*contextName);
        }
        if (metadata) {
            for (const auto& [key, value] : *metadata) {
                report.AddMetadata(key, value);
            }
        }
    });
}

std::string CrashReporterSdkAdapter::GetReleaseStage() {
    return "production";
}

// Clang is tested first because it defines __GNUC__ as well.
std::string CrashReporterSdkAdapter::GetScriptingBackend() {
#if defined(__clang__)
    return "Clang " + Dotted(__clang_major__, __clang_minor__, __clang_patchlevel__);
#elif defined(__GNUC__)
    return "GCC " + Dotted(__GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__);
#else
    return "unknown compiler";
#endif
}

// The library macros come from the <version> header, so that include must stay.
std::string CrashReporterSdkAdapter::GetRuntimeVersion() {
#if defined(_LIBCPP_VERSION)
    return "libc++ " + std::to_string(_LIBCPP_VERSION);
#elif defined(__GLIBCXX__)
    return "libstdc++ " + std::to_string(_GLIBCXX_RELEASE) + " (" + std::to_string(__GLIBCXX__) + ")";
#else
    return "unknown standard library";
#endif
}

std::string CrashReporterSdkAdapter::GetApiCompatibilityLevel() {
    // The project builds as C++20 at least; a later standard's value is above 202002.
    constexpr long standard = __cplusplus;
    // 202002 itself gives "C++20"; 202302, for example, gives "C++23".
    if constexpr (standard > 202002L) {
        return "C++23";
    } else {
        return "C++20";
    }
}

}  // namespace Corvane::Framework::Services::CrashReporter
