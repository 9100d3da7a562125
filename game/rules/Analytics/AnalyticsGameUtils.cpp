#include "game/rules/Analytics/AnalyticsGameUtils.h"

#include <utility>

#include "base/Reset.h"

namespace {

AnalyticsGameUtils::Recorder& TheRecorder() {
    static AnalyticsGameUtils::Recorder recorder;
    static const bool reset = Base::RegisterReset("AnalyticsGameUtils", [] { recorder = nullptr; });
    (void)reset;
    return recorder;
}

void Record(const char* name, std::vector<std::string> args = {}) {
    if (const AnalyticsGameUtils::Recorder& recorder = TheRecorder()) {
        recorder(AnalyticsGameUtils::Call{name, std::move(args)});
    }
}

}  // namespace

void AnalyticsGameUtils::InitializeConstantEvents() {
    Record("InitializeConstantEvents");
}

void AnalyticsGameUtils::SendStartEvent() {
    Record("SendStartEvent");
}

void AnalyticsGameUtils::SendUIEvent(const std::string& type, const std::string& screen) {
    Record("SendUIEvent", {type, screen});
}

void AnalyticsGameUtils::SendEndGameEvent() {
    Record("SendEndGameEvent");
}

void AnalyticsGameUtils::SendTutorialEvent(const std::string& type, const std::string& step) {
    Record("SendTutorialEvent", {type, step});
}

void AnalyticsGameUtils::SendRewardedEvent(const std::string& type, const std::string& step) {
    Record("SendRewardedEvent", {type, step});
}

void AnalyticsGameUtils::SetRecorder(Recorder recorder) {
    TheRecorder() = std::move(recorder);
}
