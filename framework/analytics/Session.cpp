/*
 * Decides at construction whether the stored session goes on or a new one starts, and keeps index,
 * start and end in the store so that a later run can decide again.
 */
#include "framework/analytics/Session.h"

#include <stdexcept>

#include "framework/analytics/Libraries/AnalyticsUtils.h"

namespace Corvane::Framework::Services::Analytics::SDK {

using Libraries::AnalyticsUtils;

Session::Session(std::shared_ptr<Libraries::File::DictionaryFile> analyticsStore)
    : _persistence(std::move(analyticsStore)) {
    if (!_persistence) {
        throw std::invalid_argument("a session needs the analytics store");
    }
    _sessionStart = _persistence->GetLong(SessionStartKey, 0);
    // A start of 0 means none was stored, so there is nothing to continue even when the end time
    // is recent.
    if (IsAdjacentSession() && _sessionStart >= 1) {
        _sessionIndex = _persistence->GetLong(SessionIndexKey, 0);
    } else {
        _sessionIndex = _persistence->GetLong(SessionIndexKey, 0) + 1;
        _sessionStart = AnalyticsUtils::GetTime();
        // Not flushed here: the index write below puts both values into the file together.
        _persistence->SetLong(SessionStartKey, _sessionStart, false);
    }
    _persistence->SetLong(SessionIndexKey, _sessionIndex, true);
}

void Session::EndSession() {
    _persistence->SetLong(LastSessionEndTime, AnalyticsUtils::GetTime(), true);
}

std::int64_t Session::GetSessionTime() const {
    return AnalyticsUtils::GetTime() - _sessionStart;
}

bool Session::IsAdjacentSession() const {
    // With an end stored at 1000, 1299 still continues the session and 1300 does not.
    return AnalyticsUtils::GetTime() - _persistence->GetLong(LastSessionEndTime, 0) < IsNewSessionAfterSecs;
}

}  // namespace Corvane::Framework::Services::Analytics::SDK
