#pragma once

#include "framework/analytics/IBuffer.h"

namespace Corvane::Framework::Services::Analytics::SDK {

// The base of the client's buffers.
class AbstractBuffer : public IBuffer {
public:
    AbstractBuffer() = default;
    AbstractBuffer(const AbstractBuffer&) = delete;
    AbstractBuffer& operator=(const AbstractBuffer&) = delete;
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
