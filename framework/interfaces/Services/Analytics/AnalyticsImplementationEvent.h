/*
 * Pairs a type text with a free-form value and, where the sender gives one, the id of a back end.
 */
#pragma once

#include <string>
#include <utility>

#include "base/Value.h"

namespace Corvane::Framework::Services::Analytics {

// A notice that one analytics back end publishes to the others through the analytics service.
class AnalyticsImplementationEvent {
public:
    AnalyticsImplementationEvent(std::string implementationId, std::string type, ::Base::Value data)
        : implementationId_(std::move(implementationId)), type_(std::move(type)), data_(std::move(data)) {}
    // Leaves the implementation id empty, so a listener that compares ids meets an empty text.
    AnalyticsImplementationEvent(std::string type, ::Base::Value data)
        : type_(std::move(type)), data_(std::move(data)) {}
    // Virtual, so a derived event can be destroyed through a pointer to this class.
    virtual ~AnalyticsImplementationEvent() = default;

    const std::string& ImplementationId() const { return implementationId_; }
    const std::string& Type() const { return type_; }
    const ::Base::Value& Data() const { return data_; }

private:
    std::string implementationId_;
    std::string type_;
    ::Base::Value data_;
};

}  // namespace Corvane::Framework::Services::Analytics
