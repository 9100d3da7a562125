#pragma once

#include <memory>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Backend/AudioOutput.h"
#include "engine/Behaviour.h"

namespace Engine {

// Plays sounds on its object through the audio back end (Backends::audio()). A source has one main
// sound, its clip started by Play with the source's loop setting, and any number of one-shots
// (PlayOneShot) that overlap it and each other.
//   - Volume, pitch and mute apply to every sound of the source, also to those already playing; a
//     one-shot plays at the source's volume times its own scale. A muted source goes on playing
//     silently (volume 0 at the output), so unmuting is heard at once. Loop applies to the main sound.
//   - Pause holds every sound of the source where it is, Resume lets them go on; Play and
//     PlayOneShot resume what was paused. Stop ends every sound of the source.
//   - Only a live source (enabled, object active in the hierarchy) starts sounds: Play and
//     PlayOneShot on another are refused with a warning. Disabling the source or its object, or
//     destroying it, stops every sound of it.
// Without a sound device (the silent back end) nothing sounds and isPlaying stays false.
class AudioSource final : public Behaviour {
public:
    // The clip Play starts; changing it does not change what is playing.
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    void clip(std::shared_ptr<const AudioClip> value) { clip_ = std::move(value); }
    // 0..1; a value outside is clamped, one that is not a number refused with a warning.
    float volume() const { return volume_; }
    void volume(float value);
    // The playback speed factor (1 is normal); a value that is not a finite number is refused.
    float pitch() const { return pitch_; }
    void pitch(float value);
    bool loop() const { return loop_; }
    void loop(bool value);
    bool mute() const { return mute_; }
    void mute(bool value);

    // Whether a sound of the source is sounding: its main sound or a one-shot that has not ended,
    // and the source is not paused.
    bool isPlaying() const;
    // Whether the source holds paused sounds.
    bool isPaused() const;

    // Starts the clip from its beginning as the main sound; a main sound already playing stops first.
    // Without a clip: a warning and nothing plays.
    void Play();
    void Stop();
    void Pause();
    void Resume();
    // Plays the clip once beside whatever the source plays, at volume() * volumeScale.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Voice {
        VoiceId id = kNoVoice;
        float volumeScale = 1.0f;
        bool main = false;
    };

    bool CanStart(const char* what) const;
    VoiceSettings SettingsOf(const Voice& voice) const;
    // Forgets the voices the output no longer plays.
    void Prune() const;
    void PushSettings();
    void ResumeAll();

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool paused_ = false;
    mutable std::vector<Voice> voices_;
};

}  // namespace Engine
