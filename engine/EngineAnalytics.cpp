/*
 * Keeps a set of process-wide switches and announces each change. The setters all go through Set,
 * which stores the value, writes a log line and then raises the changed event; the getters read
 * the same state directly.
 */
#include "engine/EngineAnalytics.h"

#include <string>

#include "base/Reset.h"
#include "engine/Debug.h"

namespace Engine {

namespace {

struct State {
    bool enabled = true;
    bool deviceStats = true;
    bool performanceReporting = true;
    bool limitUserTracking = false;
    bool initializeOnStartup = true;
    bool initializationResumed = false;
    Base::Event<EngineAnalyticsSwitch, bool> changed;
};

State& TheState() {
    static State state;
    return state;
}

// Replaces the whole state, so the listeners of changed are dropped along with the switch values.
const bool kReset = Base::RegisterReset("Engine.EngineAnalytics", [] { TheState() = State{}; });

// The field is a reference into TheState(), stored before the event so that a listener calling the
// getter sees the new value. The old value is not compared: calling enabled(false) twice logs and
// raises twice.
void Set(bool& field, EngineAnalyticsSwitch which, bool value) {
    (void)kReset;
    field = value;
    Debug::Log("Engine analytics: " + std::string(Base::EnumName(which)) + (value ? " on" : " off"));
    TheState().changed.Invoke(which, value);
}

}  // namespace

bool EngineAnalytics::enabled() {
    return TheState().enabled;
}
void EngineAnalytics::enabled(bool value) {
    Set(TheState().enabled, EngineAnalyticsSwitch::Enabled, value);
}

bool EngineAnalytics::deviceStatsEnabled() {
    return TheState().deviceStats;
}
void EngineAnalytics::deviceStatsEnabled(bool value) {
    Set(TheState().deviceStats, EngineAnalyticsSwitch::DeviceStats, value);
}

bool EngineAnalytics::performanceReportingEnabled() {
    return TheState().performanceReporting;
}
void EngineAnalytics::performanceReportingEnabled(bool value) {
    Set(TheState().performanceReporting, EngineAnalyticsSwitch::PerformanceReporting, value);
}

bool EngineAnalytics::limitUserTracking() {
    return TheState().limitUserTracking;
}
void EngineAnalytics::limitUserTracking(bool value) {
    Set(TheState().limitUserTracking, EngineAnalyticsSwitch::LimitUserTracking, value);
}

bool EngineAnalytics::initializeOnStartup() {
    return TheState().initializeOnStartup;
}
void EngineAnalytics::initializeOnStartup(bool value) {
    Set(TheState().initializeOnStartup, EngineAnalyticsSwitch::InitializeOnStartup, value);
}

// Only ever sets the flag to true; the registered reset is what turns it back to false.
void EngineAnalytics::ResumeInitialization() {
    Set(TheState().initializationResumed, EngineAnalyticsSwitch::ResumeInitialization, true);
}

bool EngineAnalytics::initializationResumed() {
    return TheState().initializationResumed;
}

// Returns the live event by reference, so listeners are added to the one Set raises.
Base::Event<EngineAnalyticsSwitch, bool>& EngineAnalytics::changed() {
    (void)kReset;
    return TheState().changed;
}

}  // namespace Engine
