#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/crash/ICrashReporterAdapter.h"
#include "framework/crash/ICrashReporterService.h"
#include "framework/interfaces/Services/User/IUserService.h"

namespace Corvane::Framework::Services::CrashReporter {

// The crash reporter service: builds the adapter that "ctx/crashreporterservice" names when it
// wakes, starts it with the user's id, and hands every call on to it. Without an adapter every
// call does nothing. Set up and called on the main thread.
class CrashReporterService final : public Core::Services::Base::AbstractService,
                                   public ICrashReporterService {
public:
    CrashReporterService();

    void AddMetadata(const std::string& key, const MetadataDictionary& value) override;
    void AddMetadata(const std::string& key,
                     CrashReporterDelegate::MetadataCallback metadataCallback) override;
    void RemoveMetadata(const std::string& key) override;
    void RecordException(const std::exception& e, const std::optional<MetadataDictionary>& metadata,
                         const std::optional<std::string>& contextName) override;

    // Builds the adapter; a service that has one already keeps it and warns.
    void Awake() override;
    // Initialises the adapter and gives it the user service's id.
    void Start() override;
    void Destroy() override {}

    void SetUserId(const std::string& userId);

private:
    std::shared_ptr<ICrashReporterAdapter> adapter_;
    Core::Services::Base::ServiceDependency<User::IUserService> userService_{this};
    Logging::Logger& logWriter_;
};

}  // namespace Corvane::Framework::Services::CrashReporter
