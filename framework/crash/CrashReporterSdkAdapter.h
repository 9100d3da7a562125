#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/core/Logging/Logger.h"
#include "framework/crash/CrashReporterSdkAdapterOptions.h"
#include "framework/crash/ICrashReporterAdapter.h"
#include "framework/crash/Sdk/ICrashReportingSdk.h"

namespace Corvane::Framework::Services::CrashReporter {

// The adapter over the crash-reporting SDK. Owned through a std::shared_ptr: the SDK reaches the
// adapter's before-notify callback only while the adapter lives.
//
// The metadata callbacks are the one state shared with other threads, since the SDK may prepare a
// report on any thread: they are guarded by a lock, and each report runs the callbacks registered
// when it was prepared, outside the lock. A callback that throws costs its own section only.
class CrashReporterSdkAdapter final : public ICrashReporterAdapter,
                                      public std::enable_shared_from_this<CrashReporterSdkAdapter> {
public:
    // Throws CrashReporterInvalidArgumentException("options") without options. Without an SDK the
    // adapter uses the platform's (CrashReportingPlatform::Current()).
    explicit CrashReporterSdkAdapter(std::shared_ptr<CrashReporterSdkAdapterOptions> options,
                                     std::shared_ptr<Sdk::ICrashReportingSdk> sdk = nullptr);

    // Starts and configures the SDK and registers onBeforeNotify with it.
    void Initialize() override;
    void SetUserId(const std::string& userId) override;
    void AddMetadata(const std::string& key, const MetadataDictionary& dictionary) override;
    // Throws CrashReporterInvalidArgumentException("metadataCallback") for an empty callback; a
    // callback of a key already held takes the earlier one's place.
    void AddMetadata(const std::string& key,
                     CrashReporterDelegate::MetadataCallback metadataCallback) override;
    // Asks the SDK to remove the section and forgets the key's callback, if any.
    void RemoveMetadata(const std::string& key) override;
    // Notifies the SDK with the severity error; the report gets the context name when given and
    // one section per metadata pair.
    void RecordException(const std::exception& e, const std::optional<MetadataDictionary>& metadata,
                         const std::optional<std::string>& contextName) override;

    // Adds the text of each metadata callback to the report as the section of its key.
    void onBeforeNotify(Sdk::CrashReport& report);

    // "production".
    static std::string GetReleaseStage();
    // The compiler, standard library and language standard the build was made with.
    static std::string GetScriptingBackend();
    static std::string GetRuntimeVersion();
    static std::string GetApiCompatibilityLevel();

private:
    using Callbacks = ::Base::OrderedMap<std::string, CrashReporterDelegate::MetadataCallback>;

    std::shared_ptr<CrashReporterSdkAdapterOptions> options_;
    std::shared_ptr<Sdk::ICrashReportingSdk> sdk_;
    Logging::Logger& logger_;
    std::mutex callbacksMutex_;
    // Replaced as a whole on every change, so that a report takes the set of one moment by copying
    // one pointer under the lock.
    std::shared_ptr<const Callbacks> delegateCallbacks_;
};

}  // namespace Corvane::Framework::Services::CrashReporter
