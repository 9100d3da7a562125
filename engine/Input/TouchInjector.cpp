/*
 * Records finger steps as one list per frame and plays them into the current player's touch queue,
 * one list for each EmitFrame call. Positions are settled at playback, not when the step is
 * written: world points go through the main camera then, and a plain Up takes the finger's last
 * emitted position. The touch state gets a weak pointer, so the script lives as long as the
 * injector holds it.
 */
#include "engine/Input/TouchInjector.h"

#include <deque>
#include <map>
#include <utility>

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Input/TouchState.h"

namespace Engine {

class TouchInjector::Script final : public detail::PointerScript {
public:
    struct Step {
        PointerPhase phase;
        int finger;
        Vector3 point;
        bool world;   // point is a world point
        bool atLast;  // an up where the finger last was
    };

    void Add(std::vector<Step> frame) { frames_.push_back(std::move(frame)); }
    int Pending() const { return static_cast<int>(frames_.size()); }

    void EmitFrame(std::vector<PointerEvent>& queue) override {
        if (frames_.empty()) {
            return;
        }
        // Taken off the queue before its steps run, so the frame counts as used even if its events
        // are dropped.
        std::vector<Step> frame = std::move(frames_.front());
        frames_.pop_front();
        for (const Step& step : frame) {
            Vector2 screen;
            if (step.atLast) {
                // Down at (10, 20), Move to (30, 40), then Up lifts at (30, 40). A finger with no
                // earlier position gets a default Vector2.
                screen = last_[step.finger];
            } else if (step.world) {
                const Camera* camera = Camera::main();
                if (!camera) {
                    Debug::LogError("Touch injector: no main camera to place a world point on the screen");
                    // Skips this step alone: the rest of the frame still plays, and the finger's
                    // last position stays what it was.
                    continue;
                }
                screen = camera->WorldToScreenPoint(step.point);
            } else {
                // Screen points travel in the same Vector3 field as world points and become a
                // Vector2 again here.
                screen = step.point;
            }
            last_[step.finger] = screen;
            queue.push_back(PointerEvent{step.phase, step.finger, screen});
        }
    }

private:
    std::deque<std::vector<Step>> frames_;
    std::map<int, Vector2> last_;
};

TouchInjector::TouchInjector() : script_(std::make_shared<Script>()) {
    Player::Current().Extension<detail::TouchState>().AddScript(script_);
}

TouchInjector::~TouchInjector() = default;

TouchInjector& TouchInjector::Down(Vector2 screen, int finger) {
    script_->Add({{PointerPhase::Down, finger, screen, false, false}});
    return *this;
}

TouchInjector& TouchInjector::DownAtWorld(Vector3 world, int finger) {
    script_->Add({{PointerPhase::Down, finger, world, true, false}});
    return *this;
}

TouchInjector& TouchInjector::Move(Vector2 screen, int finger) {
    script_->Add({{PointerPhase::Move, finger, screen, false, false}});
    return *this;
}

TouchInjector& TouchInjector::MoveToWorld(Vector3 world, int finger) {
    script_->Add({{PointerPhase::Move, finger, world, true, false}});
    return *this;
}

TouchInjector& TouchInjector::Up(int finger) {
    // The point is a placeholder; atLast makes playback ignore it.
    script_->Add({{PointerPhase::Up, finger, Vector3(), false, true}});
    return *this;
}

TouchInjector& TouchInjector::Hold(int frames) {
    for (int i = 0; i < frames; ++i) {
        script_->Add({});
    }
    return *this;
}

TouchInjector& TouchInjector::Frame(std::vector<PointerEvent> events) {
    std::vector<Script::Step> steps;
    for (const PointerEvent& e : events) {
        // Events given this way keep their own positions, an up included, unlike Up, which reuses
        // the last one.
        steps.push_back({e.phase, e.finger, e.screenPosition, false, false});
    }
    script_->Add(std::move(steps));
    return *this;
}

int TouchInjector::pendingFrames() const {
    return script_->Pending();
}

}  // namespace Engine
