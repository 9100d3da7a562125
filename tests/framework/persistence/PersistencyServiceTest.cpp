/*
 * Checks the persistence service, mostly against recording back ends and in two tests against a
 * preference store on disk. A write goes to the service's cache and on to its adapters, then to
 * the listeners of the key; a read is answered from the cache; Awake, Destroy and AddDatabase
 * synchronise cache and adapters. FutureAdapterTest adds secondary back ends, whose values are
 * compared with the cached one on a read, with disagreements and write failures reported to
 * failure listeners. Most checks compare whole lists of text, so the order of calls, log lines and
 * payload entries is part of what is tested.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/TypeName.h"
#include "engine/PreferenceStore.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/persistence/IPersistencyService.h"
#include "tests/framework/persistence/PersistenceFixture.h"

namespace PersistenceTest {
namespace {

using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::AdapterWriteFailure;

// Holds two primary back ends and the service under test. Assigning a new object to first or
// second does not affect a service already built, which keeps the adapters it was given; a new
// Service call has to follow.
class PersistencyServiceTest : public PersistenceTestBase {
protected:
    // Replaces the service held in service_, so a reference returned by an earlier call must not
    // be used afterwards.
    PersistencyService& Service(std::vector<std::shared_ptr<IDataStoreAdapter>> adapters) {
        service_ = std::make_shared<PersistencyService>(std::move(adapters));
        return *service_;
    }
    PersistencyService& Service() { return Service({first, second}); }

    // A listener that writes "name:key=value" into heard.
    OnKeyChangedEvent Listener(const std::string& name) {
        // The name is captured by value and heard through this, so a listener must not be called
        // after the fixture is gone. Two callbacks made with the same name are still different
        // ones to RemoveListener.
        return OnKeyChangedEvent([this, name](const std::string& key, const Base::Value& value) {
            heard.push_back(name + ":" + key + "=" + value.ToString());
        });
    }

    // The wording has to match the service's message to the letter. The part after "Trace:" is the
    // type name of the thrown exception, here BoomError.
    std::string WritingFailure(const std::string& adapterType) const {
        return "Future adapter got exception while writing: 'boom' when execution a command. Adapter: " +
               adapterType + " Trace: " + Base::TypeName<BoomError>();
    }

    std::shared_ptr<RecordingAdapter> first = std::make_shared<RecordingAdapter>();
    std::shared_ptr<RecordingAdapter> second = std::make_shared<RecordingAdapter>();
    // Kept as a member so that handlers can compare it with the sender and a test can end the
    // service early with reset.
    std::shared_ptr<PersistencyService> service_;
    std::vector<std::string> heard;
};

// Each typed write must reach both adapters with its value and flush flag unchanged. Clearing the
// first adapter's record before the reads then shows that none of them went to it. HasKey is not
// recorded by the fake, so for that call only the answer is checked.
TEST_F(PersistencyServiceTest, ReadsComeFromTheCacheAndWritesGoToEveryAdapter) {
    auto& s = Service();
    s.SetInt("i", 7, true);
    s.SetLong("l", -5, false);
    s.SetFloat("f", 0.5f, false);
    s.SetString("s", "text", true);
    s.SetBool("b", true, false);

    const std::vector<std::string> written = {"SetInt i 7 1", "SetLong l -5 0", "SetFloat f 0.5 0",
                                              "SetString s text 1", "SetBool b True 0"};
    EXPECT_EQ(first->calls, written);
    EXPECT_EQ(second->calls, written);

    first->calls.clear();
    EXPECT_EQ(s.GetInt("i", 0), 7);
    EXPECT_EQ(s.GetLong("l", 0), -5);
    EXPECT_EQ(s.GetFloat("f", 0), 0.5f);
    EXPECT_EQ(s.GetString("s", ""), "text");
    EXPECT_TRUE(s.GetBool("b", false));
    EXPECT_TRUE(s.HasKey("b"));
    // The untyped read keeps the type of the write: a long stays a 64-bit integer although -5
    // would fit a smaller one.
    EXPECT_TRUE(s.GetItem("l", Base::Value()).Is<std::int64_t>());
    EXPECT_TRUE(first->calls.empty());

    // An absent key gives its default and logs nothing.
    EXPECT_EQ(s.GetInt("none", 3), 3);
    EXPECT_EQ(s.GetString("none", "d"), "d");
    EXPECT_FALSE(s.HasKey("none"));
    EXPECT_EQ(s.GetItem("none", Base::Value(1.5f)).Get<float>(), 1.5f);
    // An absent key differs from a key of the wrong type, which does log a warning.
    EXPECT_TRUE(Log().Entries().empty());
}

// The typed read rounds, not the write. 1.2345678 has eight digits and reads as 1.234568. 16777217
// has no exact float and is held as 16777216, which rounds to 16777220 at seven digits.
TEST_F(PersistencyServiceTest, FloatReadsCarryAtMostSevenSignificantDigits) {
    struct Case {
        float written;
        float read;
    };
    const std::vector<Case> cases = {
        {1.2345678f, 1.234568f},      {0.1f, 0.1f},
        {123456789.0f, 123456800.0f}, {-9.87654321e-8f, -9.876543e-8f},
        {16777217.0f, 16777220.0f},   {0.0f, 0.0f},
    };
    auto& s = Service();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        s.SetFloat("f", c.written, false);
        // The default of -1 equals none of the expected values, so a lost key could not pass as a
        // correct read.
        EXPECT_EQ(s.GetFloat("f", -1), c.read);
        // The adapters and the indexer keep the value as written.
        EXPECT_EQ(first->values.at("f").Get<float>(), c.written);
        EXPECT_EQ(s.GetItem("f", Base::Value()).Get<float>(), c.written);
    }
}

// Each case writes k as one type and reads it as another. The read must return the default,
// without converting, and log exactly one warning that names both types. The last case stores a
// double through SetItem, a type with no typed setter, so its expected name comes from TypeNameOf.
TEST_F(PersistencyServiceTest, ReadOfAnotherTypeWarnsAndGivesTheDefault) {
    struct Case {
        std::function<void(PersistencyService&)> write;
        std::function<bool(PersistencyService&)> readGivesDefault;
        std::string actual;
        std::string wanted;
    };
    const std::vector<Case> cases = {
        {[](auto& s) { s.SetInt("k", 5, false); }, [](auto& s) { return s.GetString("k", "d") == "d"; },
         "System.Int32", "System.String"},
        {[](auto& s) { s.SetBool("k", true, false); }, [](auto& s) { return s.GetInt("k", 9) == 9; },
         "System.Boolean", "System.Int32"},
        {[](auto& s) { s.SetLong("k", 1, false); }, [](auto& s) { return s.GetFloat("k", 2) == 2; },
         "System.Int64", "System.Single"},
        {[](auto& s) { s.SetString("k", "x", false); }, [](auto& s) { return !s.GetBool("k", false); },
         "System.String", "System.Boolean"},
        {[](auto& s) { s.SetFloat("k", 1, false); }, [](auto& s) { return s.GetLong("k", 4) == 4; },
         "System.Single", "System.Int64"},
        {[](auto& s) { s.SetItem("k", Base::Value(2.5)); }, [](auto& s) { return s.GetInt("k", 1) == 1; },
         Base::TypeNameOf(typeid(double)), "System.Int32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actual + " read as " + c.wanted);
        // A new service for each case keeps a type cached by one case out of the next.
        auto& s = Service({first});
        c.write(s);
        // Cleared after the write, so that only what the read logs is compared.
        Log().Clear();
        EXPECT_TRUE(c.readGivesDefault(s));
        EXPECT_EQ(Warnings(), (std::vector<std::string>{WarnLine(
                                  kServiceCategory, "Key Type verification failed for k. Actual Type: " +
                                                        c.actual + " Wanted Type: " + c.wanted)}));
    }
}

// A key has one type at a time. Writing it as another type has to drop the old entry, or GetKeys
// would list k twice and the old typed read would still find a value.
TEST_F(PersistencyServiceTest, LatestWriteDecidesTheKeysType) {
    auto& s = Service();
    s.SetInt("k", 1, false);
    s.SetString("k", "x", false);
    EXPECT_EQ(s.GetString("k", "d"), "x");
    EXPECT_EQ(s.GetKeys(), (std::vector<std::string>{"k"}));
    Log().Clear();
    EXPECT_EQ(s.GetInt("k", 0), 0);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{WarnLine(
                              kServiceCategory,
                              "Key Type verification failed for k. Actual Type: System.String Wanted Type: "
                              "System.Int32")}));

    // 2.5 is a double and has no typed setter, so k moves from the strings to the values of other
    // types, and the next write moves it on to the bools.
    s.SetItem("k", Base::Value(2.5));
    EXPECT_EQ(s.GetKeys(), (std::vector<std::string>{"k"}));
    s.SetBool("k", true, false);
    EXPECT_EQ(s.GetKeys(), (std::vector<std::string>{"k"}));
    EXPECT_TRUE(s.GetBool("k", false));

    s.Remove("k");
    EXPECT_FALSE(s.HasKey("k"));
    // Both reads ask for types k had earlier, so a value left behind by an earlier write would
    // show here.
    EXPECT_EQ(s.GetString("k", "d"), "d");
    EXPECT_FALSE(s.GetBool("k", false));
    EXPECT_TRUE(s.GetKeys().empty());
}

// Keys come grouped by type, in the order int, long, float, string, bool, then other types, and
// within a group in the order written. So i2 stands before i1, and both stand before s although s
// was written first.
TEST_F(PersistencyServiceTest, KeysAreListedInCacheOrder) {
    auto& s = Service();
    s.SetString("s", "x", false);
    s.SetItem("d", Base::Value(2.5));
    s.SetBool("b", true, false);
    s.SetInt("i2", 2, false);
    s.SetFloat("f", 1, false);
    s.SetLong("l", 3, false);
    s.SetInt("i1", 1, false);
    s.SetItem("c", Base::Value('c'));
    EXPECT_EQ(s.GetKeys(), (std::vector<std::string>{"i2", "i1", "l", "f", "s", "b", "d", "c"}));

    // DeleteAll drops every key and the caches of the other types.
    s.DeleteAll();
    EXPECT_TRUE(s.GetKeys().empty());
    EXPECT_EQ(first->Methods().back(), "DeleteAll");
    EXPECT_EQ(second->Methods().back(), "DeleteAll");
    // Now c is written before d, the reverse of the first round. The expected list has c first, so
    // the order from before DeleteAll is not remembered.
    s.SetItem("c", Base::Value('c'));
    s.SetItem("d", Base::Value(2.5));
    s.SetInt("i", 1, false);
    EXPECT_EQ(s.GetKeys(), (std::vector<std::string>{"i", "c", "d"}));
}

// The service does not filter by its cache: an adapter may hold a key the service has not loaded,
// so Remove is passed on even when the cache has no such key.
TEST_F(PersistencyServiceTest, RemoveOfAnUnknownKeyStillReachesEveryAdapter) {
    auto& s = Service();
    s.Remove("ghost");
    EXPECT_EQ(first->calls, (std::vector<std::string>{"Remove ghost"}));
    EXPECT_EQ(second->calls, (std::vector<std::string>{"Remove ghost"}));
    s.PersistData();
    EXPECT_EQ(first->Methods().back(), "PersistData");
    EXPECT_EQ(second->Methods().back(), "PersistData");
}

TEST_F(PersistencyServiceTest, ListenersAreCalledInOrderAfterEachWrite) {
    auto& s = Service();
    OnKeyChangedEvent a = Listener("a");
    OnKeyChangedEvent b = Listener("b");
    s.AddListener("k", a);
    s.AddListener("k", b);
    // A callback added twice is called twice, each time at its own place in the chain.
    s.AddListener("k", a);
    s.AddListener("other", Listener("o"));

    s.SetInt("k", 1, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:k=1", "b:k=1", "a:k=1"}));

    // The last occurrence goes; an unknown callback or key changes nothing.
    heard.clear();
    // The chain a, b, a becomes a, b. Had the first occurrence gone, the next write would be heard
    // as b, a.
    s.RemoveListener("k", a);
    // This callback behaves like a but is a separate object, so it matches nothing in the chain.
    s.RemoveListener("k", Listener("a"));
    s.RemoveListener("nobody", a);
    s.SetString("k", "x", false);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:k=x", "b:k=x"}));

    // Remove and DeleteAll tell nobody; the listeners outlive them.
    heard.clear();
    s.Remove("k");
    s.DeleteAll();
    EXPECT_TRUE(heard.empty());
    s.SetBool("k", true, false);
    // An untyped write notifies in the same way as a typed one.
    s.SetItem("k", Base::Value(std::int64_t{9}));
    EXPECT_EQ(heard, (std::vector<std::string>{"a:k=True", "b:k=True", "a:k=9", "b:k=9"}));

    // A key whose chain is empty is written as usual.
    heard.clear();
    s.RemoveListener("k", a);
    s.RemoveListener("k", b);
    s.SetFloat("k", 1.5f, false);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(s.GetFloat("k", 0), 1.5f);
}

// One adapter's exception in these calls must not stop the others. The first adapter fails, the
// second must still get the call, the caller sees no exception and the log has one warning.
TEST_F(PersistencyServiceTest, AFailingAdapterInAGuardedCallIsLoggedAndSkipped) {
    struct Case {
        std::string method;
        std::function<void(PersistencyService&)> call;
    };
    const std::vector<Case> cases = {
        {"SetInt", [](auto& s) { s.SetInt("k", 1, false); }},
        {"SetString", [](auto& s) { s.SetString("k", "v", true); }},
        {"SetLong", [](auto& s) { s.SetLong("k", 2, false); }},
        {"SetFloat", [](auto& s) { s.SetFloat("k", 2, false); }},
        {"SetBool", [](auto& s) { s.SetBool("k", true, false); }},
        {"Remove", [](auto& s) { s.Remove("k"); }},
        {"DeleteAll", [](auto& s) { s.DeleteAll(); }},
        {"PersistData", [](auto& s) { s.PersistData(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Fresh adapters for each case, so that the second one's record holds only the call under
        // test.
        first = std::make_shared<RecordingAdapter>();
        second = std::make_shared<RecordingAdapter>();
        first->failOn = {c.method};
        auto& s = Service();
        s.AddListener("k", Listener("a"));
        heard.clear();
        Log().Clear();

        EXPECT_NO_THROW(c.call(s));
        EXPECT_EQ(second->Methods(), (std::vector<std::string>{c.method}));
        EXPECT_EQ(Warnings(), (std::vector<std::string>{WarnLine(
                                  kServiceCategory, WritingFailure(Base::TypeName<RecordingAdapter>()))}));
        // rfind with position 0 matches only at the start, so this is true for the five setters
        // and false for Remove, DeleteAll and PersistData.
        const bool isWrite = c.method.rfind("Set", 0) == 0;
        // A write counts as done despite the failed adapter: the value is cached and the listener
        // is told once.
        EXPECT_EQ(heard.size(), isWrite ? 1u : 0u);
        EXPECT_EQ(s.HasKey("k"), isWrite);
    }
}

// These paths have no guard, so the adapter's own exception comes out and the work stops where it
// was thrown.
TEST_F(PersistencyServiceTest, AFailingAdapterInAnIndexerWriteOrSyncReachesTheCaller) {
    auto& s = Service();
    s.AddListener("k", Listener("a"));
    first->failOn = {"SetItem"};
    EXPECT_THROW(s.SetItem("k", Base::Value(std::int32_t{4})), BoomError);
    // The order in SetItem is cache, adapters, listeners. A throw from the first adapter therefore
    // leaves the second untouched and the listener silent, while the cache already holds 4.
    EXPECT_TRUE(second->calls.empty());
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(s.GetInt("k", 0), 4);
    // The first adapter still throws BoomError on SetItem, so getting invalid_argument shows that
    // an empty value is refused before an adapter is called.
    EXPECT_THROW(s.SetItem("k", Base::Value()), std::invalid_argument);

    for (const std::string method : {"PersistData", "GetKeys", "GetItem", "SetInt"}) {
        SCOPED_TRACE(method);
        first = std::make_shared<RecordingAdapter>();
        first->values.insert_or_assign("stored", Base::Value(std::int32_t{1}));
        first->failOn = {method};
        auto& again = Service({first});
        // Puts a value in the cache for the synchronisation to write. In the "SetInt" round the
        // adapter fails here too, but the guard only logs it and the value stays cached.
        again.SetInt("cached", 1, false);
        first->failOn = {method};
        if (method == "SetInt") {
            // The first write above failed under the guard; the synchronisation's write does not.
            EXPECT_THROW(again.Destroy(), BoomError);
        } else {
            // Awake persists, lists the keys and reads each one, so a failure planned in one of
            // these three steps reaches the caller.
            EXPECT_THROW(again.Awake(), BoomError);
        }
    }
}

// The stored values are put straight into the first adapter, as if left by an earlier run, and the
// second starts empty. Awake has to load them into the cache and bring the second adapter level.
TEST_F(PersistencyServiceTest, AwakeWritesThroughPersistsAndLoadsEveryListedKey) {
    first->values.insert_or_assign("i", Base::Value(std::int32_t{3}));
    first->values.insert_or_assign("s", Base::Value(std::string("x")));
    first->values.insert_or_assign("l", Base::Value(std::int64_t{-5}));
    auto& s = Service();
    s.AddListener("s", Listener("a"));

    s.Awake();
    // Each key the first adapter lists is read and written back to both; the second adapter then
    // lists what it was given and is read in turn.
    EXPECT_EQ(first->calls, (std::vector<std::string>{"PersistData", "GetKeys", "GetItem i", "SetItem i 3",
                                                      "GetItem s", "SetItem s x", "GetItem l", "SetItem l -5",
                                                      "SetItem i 3", "SetItem s x", "SetItem l -5"}));
    EXPECT_EQ(second->calls,
              (std::vector<std::string>{"PersistData", "SetItem i 3", "SetItem s x", "SetItem l -5",
                                        "GetKeys", "GetItem i", "SetItem i 3", "GetItem s", "SetItem s x",
                                        "GetItem l", "SetItem l -5"}));
    // Loading writes each key back through the untyped write, which notifies. The key s is read
    // once from each of the two adapters, hence two calls for one Awake.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:s=x", "a:s=x"}));
    EXPECT_EQ(s.GetInt("i", 0), 3);
    EXPECT_EQ(s.GetString("s", ""), "x");
    EXPECT_EQ(s.GetLong("l", 0), -5);
    // The adapter lists i, s, l, but the service groups by type, so the long comes before the
    // string.
    EXPECT_EQ(s.GetKeys(), (std::vector<std::string>{"i", "l", "s"}));
}

// Destroy sends the cached values through the typed setters without flush, then the other types
// through SetItem, then persists once and loads everything back. The float passes through the
// rounding read on its way out, so 1.2345678 reaches the adapter as 1.234568.
TEST_F(PersistencyServiceTest, DestroyWritesEveryCachedValueThroughTheTypedReads) {
    auto& s = Service({first});
    s.SetFloat("f", 1.2345678f, false);
    s.SetString("s", "x", false);
    s.SetItem("d", Base::Value(2.5));
    s.SetBool("b", false, false);
    first->calls.clear();
    // The emptied back end proves that the values written by Destroy come from the cache.
    first->values.clear();

    s.Destroy();
    EXPECT_EQ(first->calls,
              (std::vector<std::string>{"SetFloat f 1.234568 0", "SetString s x 0", "SetBool b False 0",
                                        "SetItem d 2.5", "PersistData", "GetKeys", "GetItem f",
                                        "SetItem f 1.234568", "GetItem s", "SetItem s x", "GetItem b",
                                        "SetItem b False", "GetItem d", "SetItem d 2.5"}));
}

// A new adapter first receives the cached values and persists them. The load round that follows
// writes to it as well: SetItem comes from reading the first adapter, then GetKeys, GetItem and
// SetItem from reading the new one.
TEST_F(PersistencyServiceTest, AddAndRemoveDatabaseSynchronise) {
    auto& s = Service({first});
    s.SetInt("i", 1, false);
    s.AddDatabase(second);
    EXPECT_EQ(second->Methods(), (std::vector<std::string>{"SetInt", "PersistData", "SetItem", "GetKeys",
                                                           "GetItem", "SetItem"}));
    second->calls.clear();
    // An adapter the service already holds is ignored, without another synchronisation.
    s.AddDatabase(second);
    EXPECT_TRUE(second->calls.empty());

    // The removed adapter gets no farewell write; it keeps what it had and sees none of the later
    // ones.
    s.RemoveDatabase(second);
    EXPECT_TRUE(second->calls.empty());
    s.SetInt("j", 2, false);
    EXPECT_TRUE(second->calls.empty());
    first->calls.clear();
    // Removing an adapter that is no longer held does nothing, so the remaining one is not
    // synchronised either.
    s.RemoveDatabase(second);
    EXPECT_TRUE(first->calls.empty());
}

TEST_F(PersistencyServiceTest, BootsThroughTheLocatorAndLoadsWhatAnEarlierRunStored) {
    {
        // The inner scope ends this store and adapter before the second store opens the same file,
        // so the 3 has to come from disk. The write is flushed for that reason.
        Engine::PreferenceStore store(StoreFile());
        PlayerPrefsAdapter adapter(store, false, "");
        adapter.SetInt("a", 3, true);
    }
    Engine::PreferenceStore store(StoreFile());
    auto service = std::make_shared<PersistencyService>(std::vector<std::shared_ptr<IDataStoreAdapter>>{
        std::make_shared<PlayerPrefsAdapter>(store, false, "")});
    // The test does not call Awake itself; the stored value must be in the cache once the locator
    // has loaded the batch.
    EXPECT_TRUE(ServiceLocator::Instance().LoadServices(ServiceBatch().Add<IPersistencyService>(service)));
    ASSERT_TRUE(ServiceLocator::Instance().HasService<IPersistencyService>());
    EXPECT_EQ(ServiceLocator::Instance().GetService<IPersistencyService>()->GetInt("a", 0), 3);
}

// An exception during the boot does not come out of LoadServices, which still returns true. Only
// HasService tells that the service is not available, so callers have to ask it.
TEST_F(PersistencyServiceTest, AFailingSynchronisationLeavesTheServiceUnbooted) {
    first->failOn = {"PersistData"};
    auto service =
        std::make_shared<PersistencyService>(std::vector<std::shared_ptr<IDataStoreAdapter>>{first});
    EXPECT_TRUE(ServiceLocator::Instance().LoadServices(ServiceBatch().Add<IPersistencyService>(service)));
    EXPECT_FALSE(ServiceLocator::Instance().HasService<IPersistencyService>());
}

// ---- secondary back ends ----

class FutureAdapterTest : public PersistencyServiceTest {
protected:
    // Builds a service with first as its only primary back end and the secondary ones after it in
    // the order given, which is also the order of comparison. Each failure report goes into
    // reports as "key=value" pairs in payload order, so a changed order fails the tests.
    PersistencyService& WithFutures(std::vector<std::shared_ptr<FakeFutureAdapter>> futures) {
        std::vector<std::shared_ptr<IDataStoreAdapter>> adapters = {first};
        for (auto& f : futures) {
            adapters.push_back(f);
        }
        auto& s = Service(adapters);
        s.AddOnAdapterFailed([this](IPersistencyService& sender, const AdapterFailedEventArgs& args) {
            // The cast makes both sides pointers to the same interface before their addresses are
            // compared.
            EXPECT_EQ(&sender, static_cast<IPersistencyService*>(service_.get()));
            std::string text;
            for (const auto& [key, value] : args.Payload()) {
                text += (text.empty() ? "" : " ") + key + "=" + value.ToString();
            }
            reports.push_back(text);
        });
        return s;
    }

    std::shared_ptr<FakeFutureAdapter> trial = std::make_shared<FakeFutureAdapter>("Trial");
    std::shared_ptr<FakeFutureAdapter> other = std::make_shared<FakeFutureAdapter>("Other");
    std::vector<std::string> reports;
};

// Both secondary back ends disagree with the cached 1, but only the first in order is reported. A
// read that agrees does not use up the key's single report, which is why the first GetInt may come
// before the disagreement.
TEST_F(FutureAdapterTest, ADisagreementIsReportedOncePerKeyWithThePayloadInOrder) {
    auto& s = WithFutures({trial, other});
    s.SetInt("k", 1, false);
    EXPECT_EQ(s.GetInt("k", 0), 1);
    EXPECT_TRUE(reports.empty());

    // Changed directly in the fake, because a write through the service would bring it level
    // again.
    trial->values.insert_or_assign("k", Base::Value(std::int32_t{2}));
    other->values.insert_or_assign("k", Base::Value(std::int32_t{3}));
    EXPECT_EQ(s.GetInt("k", 0), 1);
    EXPECT_EQ(reports, (std::vector<std::string>{"adapter=Trial storage_key=k actual_data=1 "
                                                 "actual_data_type=System.Int32 data=2 data_revision=1"}));

    // Never again for this key: not for another adapter, another type, or after DeleteAll.
    s.GetInt("k", 0);
    s.SetString("k", "x", false);
    trial->values.insert_or_assign("k", Base::Value(std::string("y")));
    s.GetString("k", "");
    s.DeleteAll();
    s.SetString("k", "x", false);
    other->values.insert_or_assign("k", Base::Value(std::string("z")));
    s.GetString("k", "");
    EXPECT_EQ(reports.size(), 1u);

    // A read of another type returns before comparing.
    trial->calls.clear();
    // The key k now holds a string, so the type check fails and the default is returned without
    // asking a secondary back end.
    s.GetInt("k", 0);
    EXPECT_TRUE(trial->calls.empty());
}

// The payload must carry the value as the caller receives it: the float appears rounded, and 1
// shifted left by 40 as 1099511627776. Each case has its own key, as a key is reported only once
// for the life of the service.
TEST_F(FutureAdapterTest, ActualDataIsTheReturnedValuesText) {
    struct Case {
        std::string key;
        std::function<void(PersistencyService&)> write;
        std::function<void(PersistencyService&)> read;
        std::string expected;
    };
    auto none = [](PersistencyService&) {};
    const std::vector<Case> cases = {
        {"i", [](auto& s) { s.SetInt("i", -3, false); }, [](auto& s) { s.GetInt("i", 0); },
         "actual_data=-3 actual_data_type=System.Int32"},
        {"l", [](auto& s) { s.SetLong("l", 1LL << 40, false); }, [](auto& s) { s.GetLong("l", 0); },
         "actual_data=1099511627776 actual_data_type=System.Int64"},
        {"f", [](auto& s) { s.SetFloat("f", 1.2345678f, false); }, [](auto& s) { s.GetFloat("f", 0); },
         "actual_data=1.234568 actual_data_type=System.Single"},
        {"e", [](auto& s) { s.SetFloat("e", 1e10f, false); }, [](auto& s) { s.GetFloat("e", 0); },
         "actual_data=1E+10 actual_data_type=System.Single"},
        {"b", [](auto& s) { s.SetBool("b", false, false); }, [](auto& s) { s.GetBool("b", true); },
         "actual_data=False actual_data_type=System.Boolean"},
        {"s", [](auto& s) { s.SetString("s", "a b", false); }, [](auto& s) { s.GetString("s", ""); },
         "actual_data=a b actual_data_type=System.String"},
        // An absent key is compared too: the service returns the default.
        {"n", none, [](auto& s) { s.GetInt("n", 5); }, "actual_data=5 actual_data_type=System.Int32"},
    };
    auto& s = WithFutures({trial});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        reports.clear();
        c.write(s);
        // A value of another kind reads back from the fake as the read's default, which differs.
        trial->values.insert_or_assign(c.key, Base::Value('z'));
        // With n not cached, the service returns the default 5. The char would make the fake
        // return 5 as well and nothing would be reported, so an int of 6 is stored instead.
        if (c.key == "n") {
            trial->values.insert_or_assign(c.key, Base::Value(std::int32_t{6}));
        }
        c.read(s);
        // Fatal on failure, because the next line reads the first element.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], "adapter=Trial storage_key=" + c.key + " " + c.expected +
                                  " data=" + trial->values.at(c.key).ToString() + " data_revision=1");
    }
}

TEST_F(FutureAdapterTest, FloatsAgreeWhenApproximatelyEqual) {
    auto& s = WithFutures({trial});
    s.SetFloat("f", 1.0f, false);
    trial->values.insert_or_assign("f", Base::Value(1.0000001f));
    s.GetFloat("f", 0);
    EXPECT_TRUE(reports.empty());
    trial->values.insert_or_assign("f", Base::Value(1.00001f));
    s.GetFloat("f", 0);
    EXPECT_EQ(reports.size(), 1u);
}

// Comparing must not disturb the read. The caller still gets 1, the exception becomes one warning,
// and the next back end is compared and reported.
TEST_F(FutureAdapterTest, AFailingComparisonIsLoggedAndTheNextAdapterCompared) {
    auto& s = WithFutures({trial, other});
    s.SetInt("k", 1, false);
    trial->failOn = {"GetInt"};
    other->values.insert_or_assign("k", Base::Value(std::int32_t{2}));
    Log().Clear();
    EXPECT_EQ(s.GetInt("k", 0), 1);
    const std::string reading =
        "Future adapter got exception while reading: 'boom' when execution a command. Adapter: " +
        Base::TypeName<FakeFutureAdapter>() + " Trace: " + Base::TypeName<BoomError>();
    EXPECT_EQ(Warnings(), (std::vector<std::string>{WarnLine(kServiceCategory, reading)}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("adapter=Other ", 0), 0u);

    // A handler that throws is caught the same way.
    s.AddOnAdapterFailed(
        [](IPersistencyService&, const AdapterFailedEventArgs&) { throw BoomError("boom"); });
    // Both fakes receive 1 and only trial is changed to 2. The other one still agrees, so exactly
    // one warning is expected.
    s.SetInt("m", 1, false);
    trial->failOn.clear();
    trial->values.insert_or_assign("m", Base::Value(std::int32_t{2}));
    Log().Clear();
    EXPECT_EQ(s.GetInt("m", 0), 1);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{WarnLine(kServiceCategory, reading)}));
}

// Loading reads only from primary back ends. On Awake with an empty cache the secondary one is
// just asked to persist, and its key z does not enter the service.
TEST_F(FutureAdapterTest, FutureAdaptersAreNeitherLoadedFromNorUsedWithoutThem) {
    trial->values.insert_or_assign("z", Base::Value(std::int32_t{1}));
    auto& s = WithFutures({trial});
    s.Awake();
    EXPECT_FALSE(s.HasKey("z"));
    EXPECT_EQ(trial->Methods(), (std::vector<std::string>{"PersistData"}));

    // With no secondary back end nothing is compared.
    auto& plain = Service({first});
    plain.SetInt("k", 1, false);
    first->calls.clear();
    plain.GetInt("k", 0);
    plain.GetString("absent", "");
    EXPECT_TRUE(first->calls.empty());

    // Handlers come and go by id.
    auto id = plain.AddOnAdapterFailed([](IPersistencyService&, const AdapterFailedEventArgs&) {});
    EXPECT_TRUE(plain.RemoveOnAdapterFailed(id));
    // The second removal finds the id already gone and says so with false.
    EXPECT_FALSE(plain.RemoveOnAdapterFailed(id));
}

// ---- write failures of the back ends ----

// Every back end the service holds, primary or secondary, has its write failures forwarded to the
// adapter-failure listeners, once each, for as long as the service holds it.
TEST_F(FutureAdapterTest, WriteFailuresOfEveryHeldAdapterReachTheFailureListeners) {
    auto& s = WithFutures({trial});
    // Generic, because first and trial are pointers to different types that both have a
    // writeFailed member.
    auto fail = [](auto& adapter, const std::string& key, const std::string& message) {
        adapter->writeFailed.Invoke(AdapterWriteFailure{key, message});
    };
    const std::string recording = Base::TypeName<RecordingAdapter>();
    fail(first, "k", "disk full");
    // A failure that belongs to no single key has an empty one, and the payload still contains the
    // storage_key entry. The secondary back end appears by its Name, the primary one by its type
    // name.
    fail(trial, "", "cannot save");
    EXPECT_EQ(reports, (std::vector<std::string>{"adapter=" + recording + " storage_key=k failure=disk full",
                                                 "adapter=Trial storage_key= failure=cannot save"}));

    // Added back ends are forwarded too, removed ones no longer.
    reports.clear();
    s.AddDatabase(second);
    fail(second, "a", "one");
    s.RemoveDatabase(second);
    fail(second, "b", "two");
    EXPECT_EQ(reports, (std::vector<std::string>{"adapter=" + recording + " storage_key=a failure=one"}));
    // Checks that the handler itself is gone, not merely that its report was dropped.
    EXPECT_EQ(second->writeFailed.Count(), 0u);

    // A back end held twice is forwarded once; a service that goes leaves no handler behind.
    reports.clear();
    {
        // A second service beside the one in service_, which no longer holds second, so only this
        // one may report. Its handler list is separate, hence the fixed text "twice".
        PersistencyService twice({second, second});
        twice.AddOnAdapterFailed(
            [this](IPersistencyService&, const AdapterFailedEventArgs&) { reports.push_back("twice"); });
        fail(second, "c", "three");
        EXPECT_EQ(second->writeFailed.Count(), 1u);
    }
    EXPECT_EQ(reports, std::vector<std::string>{"twice"});
    // The inner service has ended, and its destruction has to take its handler off the adapter,
    // which lives on.
    EXPECT_EQ(second->writeFailed.Count(), 0u);
    service_.reset();
    EXPECT_EQ(first->writeFailed.Count(), 0u);
    EXPECT_EQ(trial->writeFailed.Count(), 0u);
    fail(first, "d", "after");  // no service to call
}

// A preference store that cannot save: its failures reach the listeners with the store's file.
TEST_F(FutureAdapterTest, AFailingSaveOfThePreferenceStoreReachesTheFailureListeners) {
    // A regular file takes the name the store needs as a folder, so a path below it cannot be
    // created and each save fails.
    std::ofstream(dir_.File("blocker")) << "a file where the folder should be";
    const std::string file = dir_.File("blocker") + "/prefs.dat";
    Engine::PreferenceStore store(file);
    auto prefs = std::make_shared<PlayerPrefsAdapter>(store, false, "");
    auto& s = Service({prefs});
    s.AddOnAdapterFailed([this](IPersistencyService&, const AdapterFailedEventArgs& args) {
        std::string text;
        for (const auto& [key, value] : args.Payload()) {
            text += (text.empty() ? "" : " ") + key + "=" + value.ToString();
        }
        reports.push_back(text);
    });
    const std::string failure = "failure=The preferences could not be saved to " + file +
                                ": what was written since the last good save is not durable";
    const std::string adapter = "adapter=Corvane.Framework.Services.Persistence.Adapters.PlayerPrefsAdapter";
    // Without flush no save is attempted, so there is nothing to report yet.
    s.SetInt("k", 1, false);
    EXPECT_TRUE(reports.empty());
    // The flushed write reports the failure under its key. PersistData and DeleteAll also try to
    // save but concern no single key, so their reports carry an empty one.
    s.SetInt("k", 2, true);
    s.PersistData();
    s.DeleteAll();
    EXPECT_EQ(reports, (std::vector<std::string>{adapter + " storage_key=k " + failure,
                                                 adapter + " storage_key= " + failure,
                                                 adapter + " storage_key= " + failure}));
    // The service itself only forwards: the adapter has logged each at Error, nothing was thrown.
    EXPECT_TRUE(Warnings().empty());
}

}  // namespace
}  // namespace PersistenceTest
