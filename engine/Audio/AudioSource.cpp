/*
 * Plays clips as voices of the audio output and keeps their ids in voices_, so that later changes
 * of volume, pitch, loop, mute or pause can be sent to them. The output ends sounds on its own, so
 * the list can lag behind; Prune brings it up to date before its content is relied on. Both ways
 * of starting a sound first check that the source is live, then resume paused voices, prune, and
 * ask the output for a new voice.
 */
#include "engine/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Backend/Backends.h"
#include "engine/Debug.h"

namespace Engine {

void AudioSource::volume(float value) {
    // Tested first because std::clamp would let NaN through. Infinities need no test: they clamp
    // to 0 or 1.
    if (std::isnan(value)) {
        Debug::LogWarning("An audio source volume must be a number; it stays unchanged");
        return;
    }
    volume_ = std::clamp(value, 0.0f, 1.0f);
    PushSettings();
}

void AudioSource::pitch(float value) {
    // There is no range to clamp to, so infinities are refused along with NaN. Zero and negative
    // values are accepted.
    if (!std::isfinite(value)) {
        Debug::LogWarning("An audio source pitch must be a finite number; it stays unchanged");
        return;
    }
    pitch_ = value;
    PushSettings();
}

void AudioSource::loop(bool value) {
    loop_ = value;
    PushSettings();
}

void AudioSource::mute(bool value) {
    mute_ = value;
    PushSettings();
}

bool AudioSource::isPlaying() const {
    if (paused_) {
        return false;
    }
    Prune();
    return !voices_.empty();
}

bool AudioSource::isPaused() const {
    if (!paused_) {
        return false;
    }
    Prune();
    // The flag alone is not enough, as the output may have ended the held voices since the pause.
    return !voices_.empty();
}

bool AudioSource::CanStart(const char* what) const {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning(std::string("An audio source that is disabled or on an inactive object cannot ") +
                          what);
        return false;
    }
    return true;
}

// With volume 0.5, a one-shot of scale 0.5 goes out at 0.25, and one of scale 3 at 1.5, since the
// product is not clamped here. Mute sends 0 but leaves volume_ alone, so unmuting restores the
// level.
VoiceSettings AudioSource::SettingsOf(const Voice& voice) const {
    VoiceSettings s;
    s.volume = mute_ ? 0.0f : volume_ * voice.volumeScale;
    s.pitch = pitch_;
    s.loop = voice.main && loop_;
    return s;
}

// Const because the queries call it, hence the mutable list. The output must report a paused voice
// as playing, or the voice would be forgotten here and could not be resumed.
void AudioSource::Prune() const {
    if (voices_.empty()) {
        return;
    }
    const IAudioOutput& output = Backends::audio();
    std::erase_if(voices_, [&](const Voice& v) { return !output.IsPlaying(v.id); });
}

void AudioSource::PushSettings() {
    Prune();
    if (voices_.empty()) {
        return;
    }
    IAudioOutput& output = Backends::audio();
    for (const Voice& v : voices_) {
        output.Update(v.id, SettingsOf(v));
    }
}

void AudioSource::ResumeAll() {
    if (!paused_) {
        return;
    }
    paused_ = false;
    IAudioOutput& output = Backends::audio();
    for (const Voice& v : voices_) {
        output.SetPaused(v.id, false);
    }
}

void AudioSource::Play() {
    if (!CanStart("play")) {
        return;
    }
    if (!clip_) {
        Debug::LogWarning("Audio source on '" + name() + "' has no clip to play");
        return;
    }
    IAudioOutput& output = Backends::audio();
    // The old main voice is stopped and forgotten before ResumeAll; otherwise a paused one would
    // be set going again first. One-shots stay in the list.
    for (const Voice& v : voices_) {
        if (v.main) {
            output.Stop(v.id);
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.main; });
    ResumeAll();
    Prune();
    Voice voice;
    voice.main = true;
    voice.id = output.Play(clip_, SettingsOf(voice));
    if (voice.id != kNoVoice) {
        voices_.push_back(voice);
    }
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!CanStart("play a one-shot")) {
        return;
    }
    if (!clip) {
        Debug::LogWarning("Audio source on '" + name() + "' was given no clip for a one-shot");
        return;
    }
    IAudioOutput& output = Backends::audio();
    ResumeAll();
    Prune();
    Voice voice;
    // NaN counts as 1 and negative scales as 0; scales above 1 are kept. NaN is tested apart
    // because std::max would return it here.
    voice.volumeScale = std::isnan(volumeScale) ? 1.0f : std::max(volumeScale, 0.0f);
    voice.id = output.Play(clip, SettingsOf(voice));
    if (voice.id != kNoVoice) {
        voices_.push_back(voice);
    }
}

void AudioSource::Stop() {
    // Cleared even without voices, so that a stopped source does not count as paused.
    paused_ = false;
    if (voices_.empty()) {
        return;  // nothing to tell the output (which may be gone when a scene is torn down late)
    }
    IAudioOutput& output = Backends::audio();
    for (const Voice& v : voices_) {
        output.Stop(v.id);
    }
    voices_.clear();
}

void AudioSource::Pause() {
    // With nothing sounding the flag stays false, so a pause does not carry over to sounds started
    // later.
    Prune();
    if (paused_ || voices_.empty()) {
        return;
    }
    paused_ = true;
    IAudioOutput& output = Backends::audio();
    for (const Voice& v : voices_) {
        output.SetPaused(v.id, true);
    }
}

void AudioSource::Resume() {
    ResumeAll();
}

void AudioSource::OnDisable() {
    Stop();
}

// If OnDisable has already run, this Stop finds no voices and leaves the output alone.
void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace Engine
