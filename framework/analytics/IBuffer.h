#pragma once

#include "framework/analytics/Event.h"

namespace Corvane::Framework::Services::Analytics::SDK {

// An event buffer of the client: keeps the records the server has not accepted yet, in order, in
// memory and in its file, and uploads them one at a time, oldest first.
class IBuffer {
public:
    virtual ~IBuffer() = default;
    // Takes the record in and starts uploading the oldest one.
    virtual void Send(Event ev) = 0;
    // Rewrites the file from the list.
    virtual void Persist() = 0;
    // Starts uploading the oldest record, unless an upload is running.
    virtual void KickQueue() = 0;
    // Called on quit.
    virtual void DestroyBuffer() = 0;
    virtual bool HasPendingEvents() const = 0;
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
