/*
 * Drives the SKAdNetwork conversion value through a persisted record. Awake reads the settings and
 * the enabled flag, Start loads the record and opens the attribution window, and later events go
 * through SendAttributionProviderEvent to SendUpdateConversionValue, which calls the device and
 * then updates the record. Awake has to run before Start, because Start relies on the window
 * limit, the event map and the flag that it sets. Testing whether the provider is usable can
 * itself change and persist the record, once the window has run out.
 */
#include "framework/attribution/AppleSKANAttributionProvider.h"

#include <exception>
#include <limits>
#include <utility>

#include "base/Text.h"
#include "framework/attribution/AttributionContextValues.h"
#include "framework/attribution/QNDLAttributionService.h"
#include "framework/attribution/QNDLAttributionServiceAnalyticsHelper.h"
#include "framework/attribution/QNDLAttributionServiceConsts.h"
#include "framework/core/Context/Context.h"

namespace Corvane::Framework::Services::Attribution {

using Consts = QNDLAttributionServiceConsts;
using Helper = QNDLAttributionServiceAnalyticsHelper;
using Core::Context::Context;

namespace {

// a - b, held at the ends of the range: the times come from a stored record and may be anything.
std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    // Subtracting a negative number can only overflow upwards, and subtracting a positive one only
    // downwards, so the sign of b picks the end. The maximum minus -1 stays the maximum; the
    // minimum minus 1 stays the minimum.
    if (__builtin_sub_overflow(a, b, &result)) {
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return result;
}

// The mirror of SaturatingSub: here a negative b can only overflow downwards, so the two ends
// change places.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result)) {
        return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return result;
}

// The value's text as a 32-bit integer: optional blanks around an optionally signed decimal.
std::optional<std::int32_t> ParseConversionValue(const ::Base::Value& value) {
    const std::string text = value.ToString();
    // Parsed in 64 bits and range-checked afterwards, so that 2147483648 is rejected instead of
    // wrapping to a negative number when narrowed.
    const std::optional<long long> number = ::Base::ParseInt64(::Base::TrimAscii(text));
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*number);
}

}  // namespace

AppleSKANAttributionProvider::AppleSKANAttributionProvider(
    IQNDLAttributionService* attributionService,
    std::shared_ptr<Persistence::IPersistencyService> persistencyService,
    std::shared_ptr<Analytics::IAnalyticsService> analyticsService, const AttributionDevice& device)
    : AbstractAttributionProvider(attributionService, std::move(persistencyService),
                                  std::move(analyticsService)) {
    const AttributionDevice resolved = device.Resolved();
    epochSeconds_ = resolved.epochSeconds;
    skanBridge_ = resolved.skanBridge;
}

// Without a core service of the expected class, or without its attribution data, the enabled flag
// keeps the value true it had at construction.
void AppleSKANAttributionProvider::Awake() {
    const Context& context = Context::GetInstance();
    if (context.ContainsData(Consts::Context::Name, Consts::Context::KeySKANAttributionWindowTimeLimit)) {
        const ::Base::Value limit =
            context.GetData(Consts::Context::Name, Consts::Context::KeySKANAttributionWindowTimeLimit);
        if (const std::optional<std::int32_t> seconds = AttributionContextValues::Int32(limit)) {
            attributionWindowTimeLimit_ = *seconds;
        } else {
            Log().Warn("{0} is not a 32-bit integer ({1}); the attribution window stays {2} s",
                       std::string(Consts::Context::KeySKANAttributionWindowTimeLimit), limit,
                       attributionWindowTimeLimit_);
        }
    }
    if (context.ContainsData(Consts::Context::Name, Consts::Context::KeySKANCustomEventMap)) {
        const ::Base::Value map =
            context.GetData(Consts::Context::Name, Consts::Context::KeySKANCustomEventMap);
        // A value of another type is passed over without a log line, and only the default key
        // below is registered.
        if (const AttributionEventMap* events = map.TryGet<AttributionEventMap>()) {
            for (const auto& [key, value] : *events) {
                RegisterAttributionProviderEvent(key, value);
            }
        }
    }
    // Has to come after the configured map, since the first registration of a key wins: a
    // configured 3 for this key stays 3, and 0 is used only if the map has no usable entry for it.
    RegisterAttributionProviderEvent(FirstInstallEventKey, FirstInstallEventValue);

    // The cast gives null for a null pointer as well as for another implementation of the
    // interface, so both skip this block.
    const auto* core = dynamic_cast<const QNDLAttributionService*>(attributionService_);
    if (core && core->AppAttributionData()) {
        attributionSystemVersion_ = core->AppAttributionData()->AttributionSystemVersion;
        enabled_ = attributionSystemVersion_ == QNDLAttributionSystemVersion::Version2;
        if (enabled_) {
            Log().Info(
                "Attribution system is persisted as Version 2, so AppleSKANAttributionProvider is "
                "enabled...");
        } else if (attributionSystemVersion_ == QNDLAttributionSystemVersion::Version1) {
            Log().Info(
                "Attribution system is persisted as Version 1, so AppleSKANAttributionProvider is "
                "disabled...");
        }
    }
}

void AppleSKANAttributionProvider::Start() {
    Log().Debug("Starting AppleSKANAttributionProvider");
    // Loaded before the usable test because that test reads the record: a window that ran out in
    // an earlier session can be recognised only from the stored start time.
    const std::string text = persistencyService_->GetString(PersistencyKey, "");
    data_ = text.empty() ? std::nullopt : QNDLAppleSKANAppAttributionProviderData::FromJson(text);

    if (!IsUsable()) {
        LogNotStarting();
        return;
    }
    // Reached only when usable, so a disabled or unsupported provider is not given a fresh record.
    if (!data_) {
        Log().Debug("Preparing AppleSKANAttributionProvider to run for the first time...");
        data_ = QNDLAppleSKANAppAttributionProviderData::Fresh();
    }
    // Sent on each usable start and before the window is opened below, so a first run reports the
    // values of the fresh record.
    Helper::TrackInitEvent(data_->CurrentConversionValue, GetAttributionWindowTimeLeft(),
                           data_->SKANAttributionProcessStartTimestamp, data_->EstimatedAttributionTimestamp);
    // The start time is set before the send, because the send reports the time left from it. The
    // flag follows only after success, so a refused send leaves it false and the next start tries
    // again. A successful send has already written the record with the flag still false, which is
    // why it is persisted a second time.
    if (!data_->IsSKANAttributionProcessStarted) {
        data_->SKANAttributionProcessStartTimestamp = Now();
        if (SendAttributionProviderEvent(FirstInstallEventKey, nullptr)) {
            data_->IsSKANAttributionProcessStarted = true;
            // A failed write is logged; the window is open in memory all the same.
            (void)PersistData();
        }
    }
    Log().Debug("Started AppleSKANAttributionProvider...");
}

bool AppleSKANAttributionProvider::SendAttributionProviderEvent(const std::string& eventKey,
                                                                const EventParameters* /*parameters*/) {
    if (!IsUsable()) {
        LogNotStarting();
        return false;
    }
    if (eventKey.empty()) {
        return false;
    }
    const ::Base::Value* value = eventMap_.get(eventKey);
    if (!value || value->IsNull()) {
        Log().Debug("({0}) is not registered to AppleSKANAttributionProvider. skipping it...", eventKey);
        return false;
    }
    // A registered "12" or " 12 " gives 12 and goes on; "abc" and "-1" end here without a log
    // line.
    const std::optional<std::int32_t> conversionValue = ParseConversionValue(*value);
    if (!conversionValue || *conversionValue < 0) {
        return false;
    }
    if (!data_) {
        // Only a start makes the record; until then there is no window to raise a value in.
        Log().Debug("AppleSKANAttributionProvider has not started, skipping ({0})...", eventKey);
        return false;
    }
    const bool updated = SendUpdateConversionValue(*conversionValue);
    Log().Debug("Called SendUpdateConversionValue({0})...", *conversionValue);
    return updated;
}

void AppleSKANAttributionProvider::SendRevenueEvent(std::int32_t /*amount*/,
                                                    const std::string& /*isoCurrencyCode*/,
                                                    const EventParameters* /*parameters*/) {
    Log().Debug(
        "SendRevenueEvent called... AppleSKANAttributionProvider does not support tracking revenue, so "
        "skipping "
        "this call");
}

bool AppleSKANAttributionProvider::IsEnabledAndSupported() {
    // The device is asked only while the flag is true, as the second operand is skipped otherwise.
    return enabled_ && skanBridge_->QNDL_AppleSKAN_IsSupported();
}

bool AppleSKANAttributionProvider::IsUsable() {
    // Not a plain query: the window test may latch completion, mark the record Attributed and
    // write it.
    return IsEnabledAndSupported() && !IsAttributionWindowCompleted();
}

bool AppleSKANAttributionProvider::IsAttributionWindowCompleted() {
    // A window that was never opened cannot run out, so a fresh record stays usable until the
    // first send succeeds.
    if (!data_ || !data_->IsSKANAttributionProcessStarted) {
        return false;
    }
    // Once latched, the clock is not consulted again, so setting it back does not reopen the
    // window. The comparison is strict: with a start of 1000 and a limit of 86400, the window is
    // still open at 87400 and completed at 87401.
    if (!attributionWindowCompleted_) {
        attributionWindowCompleted_ =
            SaturatingSub(Now(), data_->SKANAttributionProcessStartTimestamp) > attributionWindowTimeLimit_;
        if (!attributionWindowCompleted_) {
            return false;
        }
    }
    // Runs on each call after completion, but the status test stops it from writing again once the
    // record is Attributed. A positive estimate is what SendUpdateConversionValue leaves behind,
    // so a record without an update keeps its status.
    if (data_->AttributionStatus != QNDLAttributionStatus::Attributed &&
        data_->EstimatedAttributionTimestamp > 0) {
        data_->AttributionStatus = QNDLAttributionStatus::Attributed;
        // A failed write is logged; the record is Attributed in memory all the same.
        (void)PersistData();
    }
    return true;
}

std::int64_t AppleSKANAttributionProvider::GetAttributionWindowTimeLeft() {
    if (!data_) {
        return -1;
    }
    // With a start of 1000 and a window of 86400, the result is 7400 at time 80000 and -2600 at
    // time 90000.
    return SaturatingSub(
        SaturatingAdd(data_->SKANAttributionProcessStartTimestamp, attributionWindowTimeLimit_), Now());
}

bool AppleSKANAttributionProvider::SendUpdateConversionValue(std::int32_t conversionValue) {
    const std::int32_t current = data_ ? data_->CurrentConversionValue : -1;
    // Reported before any test, so an attempt is followed by either a success or a fail event.
    Helper::TrackUpdateConversionValueAttemptEvent(current, conversionValue);

    const char* reason = nullptr;
    // Tested again although the caller just did, since the clock may pass the limit between the
    // two tests.
    if (!IsUsable()) {
        LogNotStarting();
        // Support is looked at first, so a provider that is both unsupported and past its window
        // reports ReasonNotSupported.
        reason =
            IsEnabledAndSupported() ? Helper::ReasonAttributionWindowCompleted : Helper::ReasonNotSupported;
    } else if (data_ && current < conversionValue) {
        Log().Debug("SendUpdateConversionValue called with conversion value:{0}", conversionValue);
        // The device is updated first, then the record in memory, then the stored one. With a
        // current value of 3, a 5 is sent and becomes current; a later 4 or 5 is refused.
        skanBridge_->QNDL_AppleSKAN_UpdateConversionValue(conversionValue);
        data_->CurrentConversionValue = conversionValue;
        // Counted from this update, so each further raise moves the estimate on: an update at 1000
        // gives 87400. It must be set before the success event, which reports it.
        data_->EstimatedAttributionTimestamp = SaturatingAdd(Now(), EstimatedAttributionDelay);
        // A failed write is logged; the device has the value either way.
        (void)PersistData();
        Helper::TrackUpdateConversionValueSuccessEvent(conversionValue, GetAttributionWindowTimeLeft(),
                                                       data_->EstimatedAttributionTimestamp);
        return true;
    } else {
        // An equal value counts as lower: the value only rises.
        reason = Helper::ReasonConversionValueLower;
    }
    // Without a record, -1 is reported for the value, the time left and the estimate alike.
    Helper::TrackUpdateConversionValueFailEvent(reason, data_ ? data_->CurrentConversionValue : -1,
                                                GetAttributionWindowTimeLeft(),
                                                data_ ? data_->EstimatedAttributionTimestamp : -1);
    return false;
}

void AppleSKANAttributionProvider::LogNotStarting() {
    // Both answers are worked out whether or not the line is written, as the window test may
    // complete (and persist) the record.
    const bool enabledAndSupported = IsEnabledAndSupported();
    const bool completed = IsAttributionWindowCompleted();
    // Leaves before the text is put together when Debug lines are not written.
    if (!Log().IsLoggable(Logging::LogLevel::Debug)) {
        return;
    }
    std::string line = "AppleSKANAttributionProvider is not enabled/supported (";
    line += ::Base::BoolText(enabledAndSupported);
    line += ") or attribution window is completed  (";
    line += ::Base::BoolText(completed);
    line += "), not starting...";
    Log().Debug(line);
}

bool AppleSKANAttributionProvider::PersistData() {
    if (!data_) {
        return false;
    }
    // Building the JSON is inside the try as well, so a failure there is logged like a failed
    // write. No exception leaves this method, and callers carry on with the record in memory.
    try {
        persistencyService_->SetString(PersistencyKey, data_->ToJson(), true);
        return true;
    } catch (...) {
        Log().Error("Cannot persist app attribution data to disk, exception: {0}",
                    ::Base::ExceptionInfo::From(std::current_exception()).ToString());
        return false;
    }
}

}  // namespace Corvane::Framework::Services::Attribution
