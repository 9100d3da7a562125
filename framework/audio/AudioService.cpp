/*
 * Finds sounds by id and plays them on sources attached to a single scene object. Start has to run
 * first, as it makes the sources and fills the clip, group and offset tables that the plays look
 * up. Every one-shot goes through PlayEffect, which checks the mute switch, the clip and the
 * throttle before it picks a source; the group methods choose an id and then take the same path.
 * Sources are held as engine references, so each use resolves them again and copes with null.
 * Sound ids and group ids share one table of play times, so an id used for both shares its
 * throttle.
 */
#include "framework/audio/AudioService.h"

#include <stdexcept>
#include <utility>

#include "base/Value.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "framework/audio/AudioServiceConsts.h"
#include "framework/core/Context/Context.h"

namespace Corvane::Framework::Services::Audio {

namespace {

using Consts = AudioServiceConsts;
using Store = Core::Context::Context;

constexpr const char* kNoDependency = "Service dependency did not work";
// The placeholders follow the order of the logger's arguments: {0} is the id and, in kNoIndex, {1}
// is the index.
constexpr const char* kNoClip = "Audio Clips does not contain a clip with the key : {0}";
constexpr const char* kNoGroup = "Audio Groups does not contain a group with the key : {0}";
constexpr const char* kEmptyGroup = "Audio Groups contains no sound in the group with the key : {0}";
constexpr const char* kNoIndex =
    "Audio Groups does not contain a sound at index {1} in the group with the key : {0}";
constexpr const char* kEffectMuted =
    "Effects are muted but you are still trying to play one with the key : {0}";
constexpr const char* kGroupMuted =
    "Effects are muted but you are still trying to play one with from the group : {0}";

// The value stored under the key of the audio context, which must be a T.
template <class T>
T Read(const Store& store, const char* key) {
    ::Base::Value value = store.GetData(Consts::Context::NAME, key);
    if (T* typed = value.TryGet<T>()) {
        return std::move(*typed);
    }
    // Nothing in LoadConfiguration or Start catches this, so a wrongly typed entry ends Start with
    // the sources made but the remaining tables not loaded.
    throw std::invalid_argument(std::string("The audio context holds a value of another type under ") + key);
}

}  // namespace

AudioService::AudioService() = default;

void AudioService::Start() {
    if (!persistenceService_) {
        logger().Fatal(kNoDependency);
        return;
    }
    // Only the fields are set here. Music and looping sources receive the mute when a play starts,
    // and PlayEffect refuses by itself while effects are muted.
    isMusicMuted_ = persistenceService_->GetBool(Consts::PERSISTENCY__MUSIC_MUTED, false);
    isEffectsMuted_ = persistenceService_->GetBool(Consts::PERSISTENCY__EFFECTS_MUTED, false);

    Engine::GameObject* player = Engine::Scene::CreateObject("Audio Player");
    Engine::Scene::DontDestroyOnLoad(player);
    // Must be set before the first AddSource, which attaches the source to this object and returns
    // an empty one without it.
    audioPlayerGO_ = player;
    musicAudioSource_ = AddSource();
    loopingEffectAudioSources_.clear();
    effectAudioSources_.clear();
    effectAudioSources_.push_back(AddSource());

    LoadConfiguration();
    effectTime_.clear();
}

void AudioService::LoadConfiguration() {
    const Store& store = Store::GetInstance();
    // Presence is tested first, so a missing entry costs only a warning and leaves its part of the
    // service empty, while Read is kept for entries that exist.
    const bool hasDataList = store.ContainsData(Consts::Context::NAME, Consts::Context::KEY__AUDIO_DATA_LIST);
    const bool hasGroupList =
        store.ContainsData(Consts::Context::NAME, Consts::Context::KEY__AUDIO_GROUP_LIST);
    const bool hasDelayOffsets =
        store.ContainsData(Consts::Context::NAME, Consts::Context::KEY__AUDIO_DELAY_OFFSETS);
    if (!hasDataList) {
        logger().Warn("Context has not been initialised with audio data list");
    }
    if (!hasGroupList) {
        logger().Warn("Context has not been initialised with audio group list");
    }
    if (!hasDelayOffsets) {
        logger().Warn("Context has not been initialised with delay offset dictionary");
    }

    if (hasDataList) {
        for (const auto& [id, path] :
             Read<Consts::Context::AudioDataList>(store, Consts::Context::KEY__AUDIO_DATA_LIST)) {
            // A path that does not load is left out: its id plays nothing.
            if (std::shared_ptr<const Engine::AudioClip> clip = Engine::Resources::LoadAudioClip(path)) {
                // Clips are not cleared beforehand, unlike groups and offsets, so a repeated Start
                // adds to or replaces what is already loaded.
                audioClips_.insert_or_assign(id, std::move(clip));
            }
        }
    }
    audioGroups_.clear();
    if (hasGroupList) {
        for (auto& [id, sounds] :
             Read<Consts::Context::AudioGroupList>(store, Consts::Context::KEY__AUDIO_GROUP_LIST)) {
            // The list is the temporary returned by Read, which lives for the whole loop, so its
            // sounds can be moved out. A later entry with the same id wins.
            audioGroups_.insert_or_assign(id, std::move(sounds));
        }
    }
    // Without the map nothing is throttled.
    delayOffsets_.clear();
    if (hasDelayOffsets) {
        for (const auto& [id, offset] :
             Read<Consts::Context::AudioDelayOffsets>(store, Consts::Context::KEY__AUDIO_DELAY_OFFSETS)) {
            delayOffsets_.insert_or_assign(id, offset);
        }
    }
}

AudioService::Source AudioService::AddSource() {
    Engine::GameObject* player = audioPlayerGO_.Get();
    if (!player) {
        return nullptr;
    }
    return player->AddComponent<Engine::AudioSource>();
}

bool AudioService::PlayMusic(const std::string& i_clipKey, float i_volume, float i_pitch) {
    const auto clip = audioClips_.find(i_clipKey);
    if (clip == audioClips_.end()) {
        logger().Warn(kNoClip, i_clipKey);
        return false;
    }
    Engine::AudioSource* source = musicAudioSource_.Get();
    if (!source) {
        return false;
    }
    source->clip(clip->second);
    // One source serves every track, so volume, pitch and mute are set again each time; otherwise
    // the previous track's settings would carry over.
    source->volume(i_volume);
    source->pitch(i_pitch);
    source->loop(true);
    source->mute(isMusicMuted_);
    source->Play();
    return true;
}

// True here, as in PauseMusic and UnPauseMusic, means only that the source exists, not that music
// was playing.
bool AudioService::StopMusic() {
    Engine::AudioSource* source = musicAudioSource_.Get();
    if (!source) {
        return false;
    }
    source->Stop();
    return true;
}

bool AudioService::PauseMusic() {
    Engine::AudioSource* source = musicAudioSource_.Get();
    if (!source) {
        return false;
    }
    source->Pause();
    return true;
}

bool AudioService::UnPauseMusic() {
    Engine::AudioSource* source = musicAudioSource_.Get();
    if (!source) {
        return false;
    }
    source->Resume();
    return true;
}

bool AudioService::MuteMusic(bool i_isMuted) {
    // Checked before anything changes, so the field never takes a value that was not also passed
    // on to be stored.
    if (!persistenceService_) {
        logger().Fatal(kNoDependency);
        return false;
    }
    isMusicMuted_ = i_isMuted;
    persistenceService_->SetBool(Consts::PERSISTENCY__MUSIC_MUTED, i_isMuted, true);
    // A missing source does not fail the call, since the switch itself has already been recorded.
    if (Engine::AudioSource* source = musicAudioSource_.Get()) {
        source->mute(i_isMuted);
    }
    return true;
}

bool AudioService::IsMusicPlaying() {
    const Engine::AudioSource* source = musicAudioSource_.Get();
    return source && source->isPlaying();
}

bool AudioService::PlayLoopingEffect(const std::string& i_clipKey, float i_volume, float i_pitch) {
    const auto clip = audioClips_.find(i_clipKey);
    if (clip == audioClips_.end()) {
        logger().Warn(kNoClip, i_clipKey);
        return false;
    }
    // The lookup inserts an empty entry on first use. It is filled just below, or erased again
    // when no source can be had, so StopLoopingEffect does not find an id that never got one. A
    // later play of the same id reuses its source instead of adding a second loop.
    Source& stored = loopingEffectAudioSources_[i_clipKey];
    if (!stored) {
        stored = AddSource();
    }
    Engine::AudioSource* source = stored.Get();
    if (!source) {
        loopingEffectAudioSources_.erase(i_clipKey);
        return false;
    }
    source->clip(clip->second);
    source->volume(i_volume);
    source->pitch(i_pitch);
    source->loop(true);
    source->mute(isEffectsMuted_);
    source->Play();
    return true;
}

bool AudioService::StopLoopingEffect(const std::string& i_clipKey) {
    const auto found = loopingEffectAudioSources_.find(i_clipKey);
    if (found == loopingEffectAudioSources_.end()) {
        return false;
    }
    Engine::AudioSource* source = found->second.Get();
    if (!source) {
        return false;
    }
    source->Stop();
    return true;
}

bool AudioService::MayPlayAt(const std::string& key, float now) const {
    const auto last = effectTime_.find(key);
    if (last == effectTime_.end()) {
        return true;
    }
    const auto offset = delayOffsets_.find(key);
    // Without an offset the limit is -1, which any elapsed time of 0 or more exceeds, so even two
    // plays at the same clock value pass. With an offset of 0.5 and a last play at 10.0, a play at
    // 10.5 is refused because 0.5 < 0.5 is false, and one at 10.75 passes.
    const float least = offset == delayOffsets_.end() ? -1.0f : offset->second;
    return least < now - last->second;
}

AudioService::Source AudioService::EffectSourceFor(float pitch) {
    for (const Source& pooled : effectAudioSources_) {
        const Engine::AudioSource* source = pooled.Get();
        // Pitch is set on the whole source, so a busy one may be shared only at exactly its
        // current pitch. If the only source is playing at 1.0, an effect at 1.2 gets a new source,
        // while another at 1.0 joins the first.
        if (source && (!source->isPlaying() || source->pitch() == pitch)) {
            return pooled;
        }
    }
    Source added = AddSource();
    // An empty result stays out of the pool but is still returned; PlayEffect finds it null and
    // refuses.
    if (added) {
        effectAudioSources_.push_back(added);
    }
    return added;
}

bool AudioService::PlayEffect(const std::string& i_clipKey, float i_volume, float i_pitch) {
    if (isEffectsMuted_) {
        logger().Info(kEffectMuted, i_clipKey);
        return false;
    }
    const auto clip = audioClips_.find(i_clipKey);
    if (clip == audioClips_.end()) {
        logger().Warn(kNoClip, i_clipKey);
        return false;
    }
    const float now = Engine::Time::time();
    if (!MayPlayAt(i_clipKey, now)) {
        return false;
    }
    const Source chosen = EffectSourceFor(i_pitch);
    Engine::AudioSource* source = chosen.Get();
    if (!source) {
        return false;
    }
    source->pitch(i_pitch);
    // The volume goes with this one shot, not onto the source, so effects sharing the source keep
    // their own volumes.
    source->PlayOneShot(clip->second, i_volume);
    // Recorded only after the play, so refused calls do not prolong the wait: a caller that
    // retries constantly is still measured from the last accepted play.
    effectTime_.insert_or_assign(i_clipKey, now);
    return true;
}

const std::vector<std::string>* AudioService::PlayableGroup(const std::string& group) {
    // Tested before the lookup, so while effects are muted an unknown group gives the Info line
    // and no warning.
    if (isEffectsMuted_) {
        logger().Info(kGroupMuted, group);
        return nullptr;
    }
    const auto found = audioGroups_.find(group);
    if (found == audioGroups_.end()) {
        logger().Warn(kNoGroup, group);
        return nullptr;
    }
    if (found->second.empty()) {
        logger().Warn(kEmptyGroup, group);
        return nullptr;
    }
    // Points into audioGroups_ and holds until LoadConfiguration refills that table. PlayEffect
    // does not change it, so callers can use the pointer throughout a play.
    return &found->second;
}

void AudioService::PlayForGroup(const std::string& group, const std::string& sound, float now, float volume,
                                float pitch) {
    // The sound has a throttle of its own; the group counts as played either way.
    (void)PlayEffect(sound, volume, pitch);
    // Two throttles apply, the group's in the caller and the sound's in PlayEffect. Say the
    // group's offset is 2, the sound's is 5 and both last played at 10: at 13 the group passes,
    // the sound is refused, and the group's time still becomes 13.
    effectTime_.insert_or_assign(group, now);
}

bool AudioService::PlayRandomEffectFromGroup(const std::string& i_groupKey, float i_volume, float i_pitch) {
    const std::vector<std::string>* sounds = PlayableGroup(i_groupKey);
    if (!sounds) {
        return false;
    }
    const float now = Engine::Time::time();
    if (!MayPlayAt(i_groupKey, now)) {
        return false;
    }
    // Drawn only once the group may play: a refusal leaves the engine's random sequence as it was.
    const int index = Engine::Random::Range(0, static_cast<int>(sounds->size()));
    PlayForGroup(i_groupKey, (*sounds)[static_cast<std::size_t>(index)], now, i_volume, i_pitch);
    return true;
}

bool AudioService::PlayEffectFromGroup(const std::string& i_groupKey, int i_clipIndex, float i_volume,
                                       float i_pitch) {
    const std::vector<std::string>* sounds = PlayableGroup(i_groupKey);
    if (!sounds) {
        return false;
    }
    // With three sounds, indexes 0 to 2 pass and 3 is refused. This comes before the throttle, so
    // a bad index is logged even when the group could not play yet, and the group's time stays as
    // it was.
    if (i_clipIndex < 0 || static_cast<std::size_t>(i_clipIndex) >= sounds->size()) {
        logger().Warn(kNoIndex, i_groupKey, i_clipIndex);
        return false;
    }
    const float now = Engine::Time::time();
    if (!MayPlayAt(i_groupKey, now)) {
        return false;
    }
    PlayForGroup(i_groupKey, (*sounds)[static_cast<std::size_t>(i_clipIndex)], now, i_volume, i_pitch);
    return true;
}

bool AudioService::MuteEffects(bool i_isMuted) {
    if (!persistenceService_) {
        logger().Fatal(kNoDependency);
        return false;
    }
    isEffectsMuted_ = i_isMuted;
    persistenceService_->SetBool(Consts::PERSISTENCY__EFFECTS_MUTED, i_isMuted, true);
    // Sources are muted, not stopped, so running loops go on silently and are heard again after
    // unmuting. Sources added to the pool later need no mute, because PlayEffect adds them only
    // while effects are on.
    for (const Source& pooled : effectAudioSources_) {
        if (Engine::AudioSource* source = pooled.Get()) {
            source->mute(i_isMuted);
        }
    }
    for (const auto& [id, looping] : loopingEffectAudioSources_) {
        if (Engine::AudioSource* source = looping.Get()) {
            source->mute(i_isMuted);
        }
    }
    return true;
}

}  // namespace Corvane::Framework::Services::Audio
