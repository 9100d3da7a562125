/*
 * Counts a label's number towards a new value by rewriting its text on each tween step. SetInt
 * stores the target, reads the starting number back from the label itself and starts a tween; the
 * steps then work on the label and the stored target, not on the number they started from. Those
 * two are the state that overlapping counts share, so each step reads both again before it writes.
 */
#include "game/view/AnimatedText.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "base/Text.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Tween/Tween.h"

namespace {

// The label's text as a decimal integer (blanks around it allowed), or nothing.
std::optional<int> ReadInt(const Engine::Label& label) {
    // Parsed in 64 bits so that a number too large for an int is noticed rather than wrapped:
    // 3000000000 parses, then fails the range check and gives nothing.
    const std::optional<long long> v = Base::ParseInt64(Base::TrimAscii(label.text()));
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

}  // namespace

void AnimatedText::Start() {
    animatedText_ = GetComponent<Engine::Label>();
}

Engine::Label* AnimatedText::label() {
    // A count asked for before the first Start takes the label at once.
    if (!animatedText_) {
        animatedText_ = GetComponent<Engine::Label>();
    }
    return animatedText_.Get();
}

void AnimatedText::SetInt(int value) {
    // Stored before the label is checked, so targetValue() reports the new value even when no
    // count starts, and counts already running see it on their next step.
    targetValue_ = value;
    Engine::Label* text = label();
    if (!text) {
        Engine::Debug::LogError("AnimatedText: no label on \"" + name() + "\" to count on");
        return;
    }
    const std::optional<int> from = ReadInt(*text);
    if (!from) {
        Engine::Debug::LogError("AnimatedText: the label of \"" + name() + "\" holds \"" + text->text() +
                                "\", not a whole number; it stays as it is");
        return;
    }
    const Engine::Ref<Engine::Label> target(text);
    const Engine::Ref<AnimatedText> self(this);
    Engine::Tween::Value(gameObject(), static_cast<float>(*from), static_cast<float>(value), animDuration,
                         [self, target, value](float step) {
                             Engine::Label* l = target.Get();
                             if (!l || !self) {
                                 return;
                             }
                             const std::optional<int> current = ReadInt(*l);
                             if (!current) {
                                 return;
                             }
                             const int c = *current;
                             const int t = self->targetValue_;
                             // A step writes only while the label lies on the near side of both
                             // its own value and the latest target. Say a count to 100 has reached
                             // 40 when SetInt(10) is called: the older count finds 40 below 100
                             // but not below 10 and stays silent, while the newer one finds 40
                             // above 10 and counts down.
                             if ((c <= value && c < t) || (c >= value && c > t)) {
                                 // Cutting towards zero shows 9 for a step of 9.9 and -9 for -9.9.
                                 l->text(std::to_string(static_cast<int>(std::trunc(step))));
                             }
                         })
        .SetEase(Engine::Ease::InOutQuad);
}
