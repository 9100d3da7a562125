#pragma once

// Stand-ins for the tutorial service's neighbours: a panel that records what it is told and an
// analytics service that records the events it is sent.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Value.h"
#include "engine/Math/Vector2.h"
#include "framework/core/Infra/Environment.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/tutorial/ITutorialPanel.h"
#include "tests/support/SilentAnalyticsService.h"

namespace TutorialTest {

// Notes "step <stepId>" for each step shown, "end" for each end of a sequence, and the highlight
// questions; answers them with `inside`.
class RecordingPanel final : public Corvane::Framework::Services::Tutorial::ITutorialPanel {
public:
    void OnTutorialStep(const Corvane::Framework::Services::Tutorial::TutorialStepData* step) override {
        calls.push_back(step ? "step " + step->stepId : std::string("step none"));
        if (onStep) {
            onStep();
        }
    }
    void OnTutorialStepEnd() override { calls.push_back("end"); }
    bool IsInsideHighlight(Engine::Vector2 position, float padding) override {
        highlightQuestions.push_back({position, padding});
        return inside;
    }

    std::vector<std::string> calls;
    std::vector<std::pair<Engine::Vector2, float>> highlightQuestions;
    bool inside = false;
    std::function<void()> onStep;
};

// One tracked event: its name and its data as "key=value" texts ("key=null" for no text).
struct TrackedEvent {
    std::string name;
    std::vector<std::string> data;
    friend bool operator==(const TrackedEvent&, const TrackedEvent&) = default;
};

class RecordingAnalytics final : public TestSupport::SilentAnalyticsService {
public:
    void TrackEvent(const std::string& name, const AnalyticsTextMap* data) override {
        TrackedEvent event{name, {}};
        if (data) {
            for (const auto& [key, value] : *data) {
                event.data.push_back(key + "=" + value.value_or("null"));
            }
        }
        events.push_back(std::move(event));
    }

    std::vector<TrackedEvent> events;
};

}  // namespace TutorialTest
