/*
 * Back ends that keep values in memory and note the calls they get, expected log lines, and a base
 * fixture for the persistence tests. A typed write goes through Write and a typed read through
 * Read, and both pass Call first. Call adds the line to calls and may then throw, so a failed call
 * is still on record while the stored values stay as they were. The fixture pins the clock and
 * captures the engine log, so the expected lines can be compared as whole strings, time stamp
 * included.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Format.h"
#include "base/OrderedMap.h"
#include "base/Value.h"
#include "engine/Debug.h"
#include "engine/PreferenceStore.h"
#include "framework/persistence/Adapters/IDataStoreAdapterFuture.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/PersistencyService.h"
#include "tests/support/TestSupport.h"

namespace PersistenceTest {

using Corvane::Framework::Services::Persistence::OnKeyChangedEvent;
using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::AdapterFailedEventArgs;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapterFuture;
using Corvane::Framework::Services::Persistence::Adapters::PlayerPrefsAdapter;

// Milliseconds since the Unix epoch, in UTC. kTime is the same instant as text, so the two have to
// change together.
constexpr std::int64_t kPinned = 1710003902000;  // 2024-03-09 17:05:02
constexpr const char* kTime = "2024-03-09 17:05:02";
constexpr const char* kServiceCategory = "Corvane.Framework.Services.Persistence.PersistencyService";
constexpr const char* kAdapterCategory = "Corvane.Framework.Services.Persistence.Adapters.PlayerPrefsAdapter";
constexpr const char* kLib = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// The line a framework logger writes to the engine log.
inline std::string LogLine(const char* level, const char* color, const std::string& category,
                           const std::string& text) {
    // The placeholders follow the argument list, not the parameter list: the colour fills {0} and
    // the level {1}.
    return Base::Format("<color={0}>[ZV] [{1}] [{2}] [{3}] {4}</color>", color, level, kTime, category, text);
}
inline std::string WarnLine(const std::string& category, const std::string& text) {
    return LogLine("WARN", "#ffff00ff", category, text);
}

// A type of its own lets a test tell the planned failure from another exception, and its type name
// shows up in the expected "Trace:" text.
class BoomError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An in-memory back end that records every call as text ("SetInt a 3 0") and throws BoomError("boom")
// from the calls named in failOn. Interface is the back-end interface it implements.
template <class Interface>
class Recording : public Interface {
public:
    // Tests also fill this directly, which leaves no entry in calls and lets a back end differ
    // from the service behind its back.
    Base::OrderedMap<std::string, Base::Value> values;
    // Tests clear this before a step so that the comparison covers only the calls made after it.
    std::vector<std::string> calls;
    // Holds bare method names such as "SetItem"; a match fails the call whatever its key is.
    std::set<std::string> failOn;

    // There is no flush flag here, so the entry ends with the value: "SetItem i 3", against
    // "SetInt i 3 0" for a typed write.
    void SetItem(const std::string& key, const Base::Value& value) override {
        Call("SetItem", key, value.ToString());
        values.insert_or_assign(key, value);
    }
    void SetFloat(const std::string& key, float v, bool flush) override { Write("SetFloat", key, v, flush); }
    void SetLong(const std::string& key, std::int64_t v, bool flush) override {
        Write("SetLong", key, v, flush);
    }
    void SetInt(const std::string& key, std::int32_t v, bool flush) override {
        Write("SetInt", key, v, flush);
    }
    void SetString(const std::string& key, const std::string& v, bool flush) override {
        Write("SetString", key, v, flush);
    }
    void SetBool(const std::string& key, bool v, bool flush) override { Write("SetBool", key, v, flush); }
    void Remove(const std::string& key) override {
        // Call comes before the erase, so a planned failure leaves the key in place.
        Call("Remove", key, "");
        values.erase(key);
    }
    void DeleteAll() override {
        Call("DeleteAll", "", "");
        values.clear();
    }
    std::vector<std::string> GetKeys() override {
        Call("GetKeys", "", "");
        return values.keys();
    }
    void PersistData() override { Call("PersistData", "", ""); }
    ::Base::Event<const Corvane::Framework::Services::Persistence::Adapters::AdapterWriteFailure&>&
    WriteFailed() override {
        // Nothing in this class raises the event. A test invokes the public member itself, and a
        // throw planned in failOn does not touch it.
        return writeFailed;
    }
    ::Base::Event<const Corvane::Framework::Services::Persistence::Adapters::AdapterWriteFailure&>
        writeFailed;

    Base::Value GetItem(const std::string& key, const Base::Value& def) override {
        // Gives back the stored value whatever its type, unlike Read, which insists on the
        // requested one.
        Call("GetItem", key, "");
        const Base::Value* v = values.get(key);
        return v ? *v : def;
    }
    // Leaves no entry in calls and cannot be made to fail through failOn.
    bool HasKey(const std::string& key) override { return values.contains(key); }
    float GetFloat(const std::string& key, float def) override { return Read("GetFloat", key, def); }
    std::int64_t GetLong(const std::string& key, std::int64_t def) override {
        return Read("GetLong", key, def);
    }
    std::int32_t GetInt(const std::string& key, std::int32_t def) override {
        return Read("GetInt", key, def);
    }
    std::string GetString(const std::string& key, const std::string& def) override {
        return Read("GetString", key, def);
    }
    bool GetBool(const std::string& key, bool def) override { return Read("GetBool", key, def); }

    // The calls made, each reduced to its method name.
    std::vector<std::string> Methods() const {
        std::vector<std::string> out;
        for (const auto& c : calls) {
            // An entry without a space, such as "DeleteAll", makes find return npos, and substr
            // then keeps the whole text.
            out.push_back(c.substr(0, c.find(' ')));
        }
        return out;
    }

protected:
    // Empty parts are left out: ("PersistData", "", "") gives "PersistData", and ("SetInt", "a",
    // "3 0") gives "SetInt a 3 0".
    void Call(const std::string& method, const std::string& key, const std::string& rest) {
        std::string line = method;
        if (!key.empty() || !rest.empty()) {
            line += " " + key;
        }
        if (!rest.empty()) {
            line += " " + rest;
        }
        // Recorded before the throw, so tests can see that a failing call was reached.
        calls.push_back(line);
        if (failOn.count(method)) {
            throw BoomError("boom");
        }
    }
    template <class T>
    void Write(const char* method, const std::string& key, const T& v, bool flush) {
        Call(method, key, Base::ToText(v) + " " + (flush ? "1" : "0"));
        // The value is stored with the type T, which is what Read checks later.
        values.insert_or_assign(key, Base::Value(v));
    }
    template <class T>
    T Read(const char* method, const std::string& key, const T& def) {
        Call(method, key, "");
        const Base::Value* v = values.get(key);
        // A value of another type counts as absent and gives the default: after a char is stored,
        // GetInt returns def.
        if (v && v->Is<T>()) {
            return v->Get<T>();
        }
        return def;
    }
};

// A class rather than an alias, so that it has a type name of its own for the expected log and
// payload texts.
class RecordingAdapter : public Recording<IDataStoreAdapter> {};

// A secondary back end with a name and payload entries of its own.
class FakeFutureAdapter : public Recording<IDataStoreAdapterFuture> {
public:
    explicit FakeFutureAdapter(std::string name) : name_(std::move(name)) {}

    std::string Name() const override { return name_; }
    void FillPayloadForKey(const std::string& key, AdapterFailedEventArgs::PayloadMap& payload) override {
        // Passing through Call makes this step recordable and lets failOn break it.
        Call("FillPayloadForKey", key, "");
        const Base::Value* v = values.get(key);
        // The stored value goes in as text, and a key this back end lacks gives "N/A".
        payload.insert("data", Base::Value(v ? v->ToString() : std::string("N/A")));
        payload.insert("data_revision", Base::Value(std::string("1")));
    }

private:
    std::string name_;
};

// Singletons reset, the clock pinned and the engine log captured.
class PersistenceTestBase : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        Base::Clock::SetOverride([] { return kPinned; });
        capture_ = std::make_unique<Engine::ScopedLogCapture>();
    }
    void TearDown() override {
        // The capture ends before the base class tears down, the reverse of the order in SetUp.
        capture_.reset();
        SingletonTest::TearDown();
    }
    // Valid only between SetUp and TearDown, because capture_ is null outside them.
    Engine::CapturingLogSink& Log() { return capture_->Sink(); }
    std::vector<std::string> Warnings() { return Log().Lines(Engine::LogType::Warning); }
    std::vector<std::string> Errors() { return Log().Lines(Engine::LogType::Error); }

    // Stores opened one after the other on this path within a test share one file, which stands in
    // for a restart.
    std::string StoreFile() const { return dir_.File("prefs.dat"); }

    TestSupport::TempDir dir_;

private:
    std::unique_ptr<Engine::ScopedLogCapture> capture_;
};

}  // namespace PersistenceTest
