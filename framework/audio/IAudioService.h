#pragma once

#include <string>

#include "framework/core/Services/Base/IService.h"

namespace Corvane::Framework::Services::Audio {

// The game's sounds: one music channel, named looping effects and pooled one-shot effects, with
// two persisted mute switches. Every operation answers whether it did what was asked.
class IAudioService : public Core::Services::Base::IService {
public:
    ~IAudioService() override = default;

    virtual bool PlayMusic(const std::string& i_clipKey, float i_volume, float i_pitch) = 0;
    virtual bool StopMusic() = 0;
    virtual bool PauseMusic() = 0;
    virtual bool UnPauseMusic() = 0;
    virtual bool MuteMusic(bool i_isMuted) = 0;
    virtual bool IsMusicMuted() = 0;
    virtual bool IsMusicPlaying() = 0;
    virtual bool PlayLoopingEffect(const std::string& i_clipKey, float i_volume, float i_pitch) = 0;
    virtual bool StopLoopingEffect(const std::string& i_clipKey) = 0;
    virtual bool PlayEffect(const std::string& i_clipKey, float i_volume, float i_pitch) = 0;
    virtual bool PlayRandomEffectFromGroup(const std::string& i_groupKey, float i_volume, float i_pitch) = 0;
    virtual bool PlayEffectFromGroup(const std::string& i_groupKey, int i_clipIndex, float i_volume,
                                     float i_pitch) = 0;
    virtual bool MuteEffects(bool i_isMuted) = 0;
    virtual bool IsEffectsMuted() = 0;
};

}  // namespace Corvane::Framework::Services::Audio
