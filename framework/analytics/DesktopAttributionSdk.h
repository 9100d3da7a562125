#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/analytics/AttributionSdk.h"

namespace Corvane::Framework::Services::Analytics::AttributionSdk {

// The attribution SDK of the desktop: it talks to nobody. It records every call, and on the first
// frame after Start (while it is enabled) reports a session success with its device id, which is
// made once per installation and kept in the file "attribution_sdk_device_id" of the persistent
// data folder (a fresh id each start when the file cannot be written). The Fire operations call
// the configured callbacks as the real SDK would.
class DesktopAttributionSdk final : public IAttributionSdk,
                                    public std::enable_shared_from_this<DesktopAttributionSdk> {
public:
    static constexpr const char* DeviceIdFileName = "attribution_sdk_device_id";

    // One recorded call: "Start", "TrackEvent" or "SetEnabled".
    struct Call {
        std::string Name;
        std::optional<SdkConfig> Config;
        std::optional<SdkEvent> Event;
        bool Enabled = false;
    };

    void Start(const SdkConfig& config) override;
    void TrackEvent(const SdkEvent& event) override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return enabled_; }

    const std::vector<Call>& Calls() const { return calls_; }
    std::vector<SdkEvent> TrackedEvents() const;
    // The configuration of the last Start, or none.
    const std::optional<SdkConfig>& StartedConfig() const { return config_; }
    // The installation's device id, made on first use.
    std::string DeviceId();

    void FireSessionSuccess(const std::string& adid) const;
    void FireSessionFailure(const std::string& message) const;
    void FireEventSuccess(const std::string& adid, const std::string& eventToken) const;
    void FireEventFailure(const std::string& message, const std::string& eventToken) const;
    void FireConversionValueUpdated(std::int32_t value) const;

private:
    void ReportSessionOnNextFrame();

    std::vector<Call> calls_;
    std::optional<SdkConfig> config_;
    std::optional<std::string> deviceId_;
    bool enabled_ = true;
};

}  // namespace Corvane::Framework::Services::Analytics::AttributionSdk
