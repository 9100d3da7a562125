#pragma once

#include <string>
#include <vector>

#include "base/OrderedMap.h"

namespace Corvane::Framework::Services::Audio {

struct AudioServiceConsts {
    static constexpr const char* SDK_VERSION = "0.0.1";
    // Persisted bools, absent meaning false.
    static constexpr const char* PERSISTENCY__MUSIC_MUTED = "music_muted";
    static constexpr const char* PERSISTENCY__EFFECTS_MUTED = "effects_muted";

    // The configuration context the service reads once, when it starts. Each key holds a value of
    // exactly the type named beside it; a value of any other type fails the start.
    struct Context {
        static constexpr const char* NAME = "AudioService";
        // AudioDataList: sound id -> resource path of its clip.
        static constexpr const char* KEY__AUDIO_DATA_LIST = "audio_data_list";
        // AudioGroupList: group id -> the sound ids of the group.
        static constexpr const char* KEY__AUDIO_GROUP_LIST = "audio_group_list";
        // AudioDelayOffsets: sound id or group id -> the least time, in seconds of the game clock,
        // that must pass before a repeat is played.
        static constexpr const char* KEY__AUDIO_DELAY_OFFSETS = "audio_delay_offset_dictionary";

        using AudioDataList = ::Base::OrderedMap<std::string, std::string>;
        using AudioGroupList = ::Base::OrderedMap<std::string, std::vector<std::string>>;
        using AudioDelayOffsets = ::Base::OrderedMap<std::string, float>;
    };
};

}  // namespace Corvane::Framework::Services::Audio
