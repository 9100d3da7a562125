#pragma once

#include <optional>
#include <utility>

#include "framework/analytics/Enums/BufferTaskType.h"
#include "framework/analytics/Event.h"

namespace Corvane::Framework::Services::Analytics::SDK {

// One step queued for a threaded buffer's worker; only Add carries a record.
class BufferTask {
public:
    BufferTask(Enums::BufferTaskType type, std::optional<Event> actionEvent)
        : Type(type), TaskEvent(std::move(actionEvent)) {}

    Enums::BufferTaskType Type;
    std::optional<Event> TaskEvent;
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
