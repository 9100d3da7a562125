#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Audio/AudioSource.h"
#include "engine/AudioClip.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "framework/audio/IAudioService.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/persistence/IPersistencyService.h"

namespace Corvane::Framework::Services::Audio {

// Plays the game's sounds on engine audio sources carried by one scene object, "Audio Player",
// which survives scene loads. Start reads the two mute switches ("music_muted", "effects_muted"),
// makes the object with the music source and a pool of one source for one-shot effects, and
// loads every clip named in the configuration context AudioServiceConsts::Context once; clips
// are kept for the life of the process.
//
// One-shot effects (PlayEffect) are rate-limited per sound id and per group id: with an offset
// configured for the id, a repeat plays only once strictly more than that many seconds of the game
// clock (scaled time) have passed since the last accepted play. A source of the pool is reused
// when it is idle or plays at the same pitch; the pool grows when effects at other pitches
// overlap, and never shrinks.
//
// Without the persistence service Start stops after its Fatal line and the service has no
// sources: plays are refused with their log lines, the other operations return false. The same
// holds once the scene has destroyed "Audio Player" (the engine is shutting down). Main thread only.
class AudioService final : public Core::Services::Base::AbstractService, public IAudioService {
public:
    AudioService();

    void Awake() override {}
    void Start() override;
    void Destroy() override {}

    // An id without a loaded clip: Warn and false. Otherwise the music source loops the clip at
    // that volume and pitch, muted while music is muted.
    [[nodiscard]] bool PlayMusic(const std::string& i_clipKey, float i_volume, float i_pitch) override;
    [[nodiscard]] bool StopMusic() override;
    [[nodiscard]] bool PauseMusic() override;
    [[nodiscard]] bool UnPauseMusic() override;
    // Sets the switch, stored at once (flushed), and the music source's mute.
    [[nodiscard]] bool MuteMusic(bool i_isMuted) override;
    bool IsMusicMuted() override { return isMusicMuted_; }
    bool IsMusicPlaying() override;
    // Loops the clip on the source kept for the id (made on first use), muted while effects are
    // muted: it plays muted rather than being refused.
    [[nodiscard]] bool PlayLoopingEffect(const std::string& i_clipKey, float i_volume,
                                         float i_pitch) override;
    // False when no looping source was made for the id.
    [[nodiscard]] bool StopLoopingEffect(const std::string& i_clipKey) override;
    // Refused (false) while effects are muted (Info), for an id without a clip (Warn), and while the
    // id's offset has not passed since its last accepted play (no log, nothing recorded).
    [[nodiscard]] bool PlayEffect(const std::string& i_clipKey, float i_volume, float i_pitch) override;
    // Refused like PlayEffect, keyed by the group id; a group that is missing or has no sound ids
    // is refused with a Warn line. Otherwise plays a sound of the group picked at random through
    // PlayEffect, records the group's time and returns true, also when that inner play was refused.
    [[nodiscard]] bool PlayRandomEffectFromGroup(const std::string& i_groupKey, float i_volume,
                                                 float i_pitch) override;
    // The same with the sound at that index of the group; an index outside it: Warn and false.
    [[nodiscard]] bool PlayEffectFromGroup(const std::string& i_groupKey, int i_clipIndex, float i_volume,
                                           float i_pitch) override;
    // Sets the switch, stored at once (flushed), and the mute of every effect and looping source.
    [[nodiscard]] bool MuteEffects(bool i_isMuted) override;
    bool IsEffectsMuted() override { return isEffectsMuted_; }

private:
    using Source = Engine::Ref<Engine::AudioSource>;

    void LoadConfiguration();
    // Whether a play of key at now passes the throttle.
    bool MayPlayAt(const std::string& key, float now) const;
    // The group's sounds; nullptr, with the log line, while effects are muted and for a group that is
    // missing or empty.
    const std::vector<std::string>* PlayableGroup(const std::string& group);
    // Plays the sound for the group, which counts as played at now whatever the sound's own answer.
    void PlayForGroup(const std::string& group, const std::string& sound, float now, float volume,
                      float pitch);
    // A new source on "Audio Player"; empty when the object is gone.
    Source AddSource();
    // The pool's first live source that is idle or plays at that pitch, else a new one.
    Source EffectSourceFor(float pitch);

    Core::Services::Base::ServiceDependency<Persistence::IPersistencyService> persistenceService_{this};
    std::unordered_map<std::string, std::shared_ptr<const Engine::AudioClip>> audioClips_;
    std::unordered_map<std::string, std::vector<std::string>> audioGroups_;
    Source musicAudioSource_;
    std::unordered_map<std::string, Source> loopingEffectAudioSources_;
    std::vector<Source> effectAudioSources_;
    Engine::Ref<Engine::GameObject> audioPlayerGO_;
    bool isMusicMuted_ = false;
    bool isEffectsMuted_ = false;
    // Last accepted play on the game clock, by sound id and by group id.
    std::unordered_map<std::string, float> effectTime_;
    std::unordered_map<std::string, float> delayOffsets_;
};

}  // namespace Corvane::Framework::Services::Audio
