#pragma once

#include <cstdint>
#include <memory>

#include "framework/analytics/Libraries/File/DictionaryFile.h"

namespace Corvane::Framework::Services::Analytics::SDK {

// One session of the user, kept in the client's store: opening one within 300 seconds of the
// last session's end continues that session (same index, same start), otherwise the next index
// begins now.
class Session {
public:
    static constexpr std::int64_t IsNewSessionAfterSecs = 300;
    static constexpr const char* SessionIndexKey = "lastSessionIndex";
    static constexpr const char* SessionStartKey = "lastSessionStartTime";
    static constexpr const char* LastSessionEndTime = "lastSessionEndTime";

    // Opens this process's next session or continues the last one, and stores its index at once.
    explicit Session(std::shared_ptr<Libraries::File::DictionaryFile> analyticsStore);

    // Stores the end time (now), written at once.
    void EndSession();
    std::int64_t GetIndex() const { return _sessionIndex; }
    // Seconds from the session's start to now.
    std::int64_t GetSessionTime() const;
    // Whether less than 300 seconds passed since the stored end of the last session (a clock set
    // back counts as no time passed).
    bool IsAdjacentSession() const;

private:
    std::shared_ptr<Libraries::File::DictionaryFile> _persistence;
    std::int64_t _sessionIndex = 0;
    std::int64_t _sessionStart = 0;
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
