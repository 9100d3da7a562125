#pragma once

namespace TestSupport {

// The session listeners of an analytics service or back end (Base), dropped: adding or removing
// one does nothing. Base's constructors are inherited.
template <class Base>
class SilentSessionListeners : public Base {
public:
    using SessionListener = typename Base::SessionListener;

    using Base::Base;

    void AddOnSessionEnding(const SessionListener&) override {}
    void RemoveOnSessionEnding(const SessionListener&) override {}
    void AddOnSessionEnded(const SessionListener&) override {}
    void RemoveOnSessionEnded(const SessionListener&) override {}
    void AddOnSessionCreated(const SessionListener&) override {}
    void RemoveOnSessionCreated(const SessionListener&) override {}
};

}  // namespace TestSupport
