/*
 * Tests how the service locator boots batches of services, injects their dependencies, reports
 * failures, answers lookups and shuts down. Probe services write their lifecycle steps to a
 * journal and can fail at a chosen one. MakeBatch turns short tables into batches of probes,
 * LoadServices boots them, and the tests compare the journal, the set of booted services and the
 * captured log. The locator is a singleton that remembers declared types between loads, so the
 * tests rely on the reset before each of them. The probes keep a plain pointer to the journal,
 * which must outlive their last step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/Reset.h"
#include "engine/Debug.h"
#include "framework/core/Exceptions/ZVErrorRepository.h"
#include "framework/core/Exceptions/ZVException.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceDecorator.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "tests/support/TestSupport.h"

// Named types, so that messages read like the real ones.
namespace ServiceLocatorTestTypes {

using namespace Corvane::Framework::Core::Services::Base;
using Journal = std::vector<std::string>;

class IA : public IService {};
class IB : public IService {};
class IC : public IService {};
class ID : public IService {};
class IE : public IService {};

class FakeContextDef : public Corvane::Framework::Core::Context::ISubContextDef {
public:
    // An empty reason makes the context valid; any other text makes validation fail with that
    // text. The journal may be null, in which case Init records nothing.
    explicit FakeContextDef(std::string reason, Journal* journal = nullptr)
        : reason_(std::move(reason)), journal_(journal) {}
    void Init() override {
        if (journal_) {
            journal_->push_back("def.init");
        }
    }
    bool Validate(std::string& notValidatedReason) override {
        notValidatedReason = reason_;
        return reason_.empty();
    }

private:
    std::string reason_;
    Journal* journal_;
};

// Awake, Start and Destroy make the matching step throw. Validate works differently: it gives the
// probe a sub context that is refused, so the probe's own steps are not reached.
enum class Fail { None, Awake, Start, Validate, Destroy };

// A service that writes "<name>.awake", "<name>.start", "<name>.destroy" to a journal, can fail
// at one step, and wants the dependencies it is given.
class Probe : public AbstractService {
public:
    using DependencyMaker = std::function<std::shared_ptr<void>(AbstractService*)>;

    // The base is built before the members, so the choice of a sub context has to read the
    // parameter fail and not fail_, which is not set yet. The dependencies are made in the body,
    // when the AbstractService they receive as owner already exists.
    Probe(std::string name, Journal* journal, Fail fail, const std::vector<DependencyMaker>& dependencies)
        : AbstractService(fail == Fail::Validate ? std::make_shared<FakeContextDef>("missing key", journal)
                                                 : nullptr),
          name_(std::move(name)),
          journal_(journal),
          fail_(fail) {
        for (const auto& make : dependencies) {
            holders_.push_back(make(this));
        }
    }

    template <class T>
    static DependencyMaker Dep() {
        // A shared_ptr<void> hides the type but keeps the right deleter, so dependencies on
        // different interfaces fit in one vector and are still destroyed correctly.
        return [](AbstractService* owner) { return std::make_shared<ServiceDependency<T>>(owner); };
    }

protected:
    void Step(const char* step, Fail failing) {
        // The step is recorded before it can throw, so a failing Awake still leaves "A.awake" in
        // the journal.
        journal_->push_back(name_ + "." + step);
        if (fail_ == failing) {
            throw std::runtime_error(name_ + " " + step + " failed");
        }
    }

private:
    std::string name_;
    Journal* journal_;
    Fail fail_;
    // Keeps the dependencies alive for as long as the probe that owns them.
    std::vector<std::shared_ptr<void>> holders_;
};

// Makes a probe that derives from both Probe and its interface. The steps are overridden in the
// final class so that one body serves both bases.
#define LOCATOR_TEST_PROBE(Name)                                    \
    class Name final : public Probe, public I##Name {               \
    public:                                                         \
        using Probe::Probe;                                         \
        void Awake() override { Step("awake", Fail::Awake); }       \
        void Start() override { Step("start", Fail::Start); }       \
        void Destroy() override { Step("destroy", Fail::Destroy); } \
    };
LOCATOR_TEST_PROBE(A)
LOCATOR_TEST_PROBE(B)
LOCATOR_TEST_PROBE(C)
LOCATOR_TEST_PROBE(D)
LOCATOR_TEST_PROBE(E)
#undef LOCATOR_TEST_PROBE

// Implements the interface without deriving from AbstractService.
class Rogue final : public IB {
public:
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
};

// A service declared the way real services are: dependency members, checked at Awake.
class Consumer final : public AbstractService, public IE {
public:
    // Passing this ties the dependency to its service. The order of these two members is the order
    // of injection, which one of the tests checks through the log.
    ServiceDependency<IB> first{this};
    ServiceDependency<IC> second{this};
    void Awake() override {
        // Keeps what was there during Awake, so a test can tell afterwards that injection had
        // already happened.
        firstAtAwake = first.Get();
        secondAtAwake = second.Get();
    }
    void Start() override {}
    void Destroy() override {}
    std::shared_ptr<IB> firstAtAwake;
    std::shared_ptr<IC> secondAtAwake;
};

// Registers an error map of its own at construction.
class Coded final : public AbstractService, public IA {
public:
    // There is no sub context. The map pairs an error code with its text, where {0} is a place for
    // an argument.
    Coded() : AbstractService(nullptr, {{61000001, "Coded failure {0}"}}) {}
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    Corvane::Framework::Logging::Logger& Logger() const { return logger(); }
};

}  // namespace ServiceLocatorTestTypes

namespace {

using namespace ServiceLocatorTestTypes;
using Corvane::Framework::Core::Exceptions::ZVException;
using Corvane::Framework::Logging::Logger;
using Corvane::Framework::Logging::LogLevel;
using Engine::LogType;

constexpr const char* kLocatorCategory = "[Corvane.Framework.Core.Services.Base.ServiceLocator] ";

class ServiceLocatorTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        capture = std::make_unique<Engine::ScopedLogCapture>();
        // The boot messages that some tests compare line by line are informational, so the level
        // must let them through.
        Logger::Global().Level(LogLevel::Info);
    }
    void TearDown() override {
        // The capture ends before the base teardown, the reverse of the order in SetUp.
        capture.reset();
        SingletonTest::TearDown();
    }

    static ServiceLocator& Locator() { return ServiceLocator::Instance(); }

    // The locator's messages of one channel, without the line's frame.
    std::vector<std::string> Messages(LogType type) const {
        std::vector<std::string> out;
        for (const std::string& line : capture->Sink().Lines(type)) {
            // Lines without the locator's category come from other loggers and are left out, so
            // the tests can compare whole lists.
            auto at = line.find(kLocatorCategory);
            if (at == std::string::npos) {
                continue;
            }
            std::string message = line.substr(at + std::string(kLocatorCategory).size());
            // "</color>" is 8 characters long. It is cut off only where a line ends with it, so
            // lines without colour pass unchanged.
            if (message.size() >= 8 && message.compare(message.size() - 8, 8, "</color>") == 0) {
                message.resize(message.size() - 8);
            }
            out.push_back(message);
        }
        return out;
    }

    std::unique_ptr<Engine::ScopedLogCapture> capture;
    Journal journal;
};

// One service of a batch: which probe, what it depends on, where it fails.
struct ProbeDef {
    // {'C', "A"} is probe C depending on A, and {'A', "", Fail::Awake} is probe A without
    // dependencies whose Awake throws. Each letter of deps is one dependency, in order.
    char id;
    std::string deps = "";
    Fail fail = Fail::None;
};

Probe::DependencyMaker DepOf(char id) {
    switch (id) {
        case 'A':
            return Probe::Dep<IA>();
        case 'B':
            return Probe::Dep<IB>();
        case 'C':
            return Probe::Dep<IC>();
        case 'D':
            return Probe::Dep<ID>();
        // Any other letter ends up as E here and in MakeBatch, so a mistyped id in a table gives
        // an E and no error.
        default:
            return Probe::Dep<IE>();
    }
}

template <class Impl, class I>
void AddProbe(ServiceBatch& batch, const ProbeDef& probe, Journal& journal) {
    std::vector<Probe::DependencyMaker> deps;
    for (char d : probe.deps) {
        deps.push_back(DepOf(d));
    }
    batch.Add<I>(std::make_shared<Impl>(std::string(1, probe.id), &journal, probe.fail, deps));
}

// The order of the list becomes the order of the batch, and the expected journals depend on it.
// The services keep the address of the journal, so it must not be a temporary.
ServiceBatch MakeBatch(const std::vector<ProbeDef>& probes, Journal& journal) {
    ServiceBatch batch;
    for (const ProbeDef& s : probes) {
        switch (s.id) {
            case 'A':
                AddProbe<A, IA>(batch, s, journal);
                break;
            case 'B':
                AddProbe<B, IB>(batch, s, journal);
                break;
            case 'C':
                AddProbe<C, IC>(batch, s, journal);
                break;
            case 'D':
                AddProbe<D, ID>(batch, s, journal);
                break;
            default:
                AddProbe<E, IE>(batch, s, journal);
                break;
        }
    }
    return batch;
}

// The letters come out in alphabetical order, whatever the boot order was: a batch that booted C,
// A, B still gives "ABC". The journal is what shows the order.
std::string Booted() {
    std::string out;
    auto& locator = ServiceLocator::Instance();
    if (locator.HasService<IA>())
        out += 'A';
    if (locator.HasService<IB>())
        out += 'B';
    if (locator.HasService<IC>())
        out += 'C';
    if (locator.HasService<ID>())
        out += 'D';
    if (locator.HasService<IE>())
        out += 'E';
    return out;
}

constexpr int kNoError = 0;
// Not a code that an exception carries: it tells the test to expect a std::invalid_argument where
// other failures are a ZVException.
constexpr int kDuplicateKey = -1;

struct BootCase {
    const char* name;
    std::vector<std::vector<ProbeDef>> batches;  // every batch but the last must succeed
    Journal journal;                             // of the last batch
    int error;                                   // of the last batch: a code, kDuplicateKey or kNoError
    std::string message;                         // the error's text
    std::string errorLog;                        // the start of the one error line the last batch logs
    std::string booted;
};

void PrintTo(const BootCase& c, std::ostream* os) {
    *os << c.name;
}

// Must stay above kBootCases. Both are initialised at run time, and within one source file that
// happens from top to bottom.
const std::string kNs = "ServiceLocatorTestTypes.";

// A batch is walked from front to back, and a dependency is awake and started before its dependent
// wakes. With A needing B and B needing C, the journal therefore runs C, B, A. In the circular
// case A asks for B and B asks for A, which is still booting, so the error names B and IA and
// nothing has woken. A service that throws in its own step is only logged and left out, but a
// dependency that cannot be met ends the batch: in "UndeclaredDependencyEndsBatch" A stays booted
// and C is not tried.
const BootCase kBootCases[] = {
    {"DependencyFirst",
     {{{'A'}, {'B'}, {'C', "A"}}},
     {"A.awake", "A.start", "B.awake", "B.start", "C.awake", "C.start"},
     kNoError,
     "",
     "",
     "ABC"},
    {"DependencyLaterInBatchBootsFirst",
     {{{'A', "C"}, {'B'}, {'C'}}},
     {"C.awake", "C.start", "A.awake", "A.start", "B.awake", "B.start"},
     kNoError,
     "",
     "",
     "ABC"},
    {"DependencyChainBootsDeepestFirst",
     {{{'A', "B"}, {'B', "C"}, {'C'}}},
     {"C.awake", "C.start", "B.awake", "B.start", "A.awake", "A.start"},
     kNoError,
     "",
     "",
     "ABC"},
    {"Circular",
     {{{'A', "B"}, {'B', "A"}}},
     {},
     60400015,
     "[60400015] Circular dependency found between " + kNs + "B and " + kNs + "IA",
     "",
     ""},
    {"DependsOnItself",
     {{{'A', "A"}}},
     {},
     60400015,
     "[60400015] Circular dependency found between " + kNs + "A and " + kNs + "IA",
     "",
     ""},
    {"UndeclaredDependencyEndsBatch",
     {{{'A'}, {'B', "D"}, {'C'}}},
     {"A.awake", "A.start"},
     60400004,
     "[60400004] Service has dependency to \"" + kNs +
         "ID\" but cannot dependent service is null or not "
         "initialized. [source:" +
         kNs + "B]",
     "",
     "A"},
    {"FailingAwakeLeavesServiceOut",
     {{{'A', "", Fail::Awake}, {'B'}}},
     {"A.awake", "B.awake", "B.start"},
     kNoError,
     "",
     "Unable to initialize service " + kNs + "A (std.runtime_error:A awake failed)",
     "B"},
    {"FailingStartLeavesServiceOut",
     {{{'A'}, {'B', "", Fail::Start}, {'C'}}},
     {"A.awake", "A.start", "B.awake", "B.start", "C.awake", "C.start"},
     kNoError,
     "",
     "Unable to initialize service " + kNs + "B (std.runtime_error:B start failed)",
     "AC"},
    {"FailingValidationSkipsAwake",
     {{{'A', "", Fail::Validate}, {'B'}}},
     {"def.init", "B.awake", "B.start"},
     kNoError,
     "",
     "Unable to initialize service " + kNs +
         "A (Corvane.Framework.Core.Exceptions.ZVException:[60400006] Service "
         "SDK sub context cannot be validated. Details: missing key [source:" +
         kNs + "A])",
     "B"},
    // The failed dependency is tried once more when its dependent asks for it.
    {"DependencyWhoseBootFailed",
     {{{'A', "", Fail::Awake}, {'B', "A"}, {'C'}}},
     {"A.awake", "A.awake"},
     60400003,
     "[60400003] Somebody is trying to access \"" + kNs +
         "IA\" but service key not found or service is not "
         "ready yet. [source:" +
         kNs + "IA]",
     "Unable to initialize service " + kNs + "A",
     ""},
    {"TypeOfEarlierBatchIsInjected", {{{'A'}}, {{'B', "A"}}}, {"B.awake", "B.start"}, kNoError, "", "", "AB"},
    {"DeclaredInEarlierFailedBatchBootsOnDemand",
     {{{'A', "D"}}, {{'B', "A"}, {'D'}}},
     {"D.awake", "D.start", "A.awake", "A.start", "B.awake", "B.start"},
     kNoError,
     "",
     "",
     "ABD"},
    {"DuplicateDeclaration",
     {{{'A'}}, {{'B'}, {'A'}}},
     {},
     kDuplicateKey,
     "An item with the same key has already been added. Key: " + kNs + "IA",
     "",
     "A"},
};

class ServiceLocatorBootTest : public ServiceLocatorTest, public ::testing::WithParamInterface<BootCase> {};

TEST_P(ServiceLocatorBootTest, BootsInOrderOrFailsWithItsError) {
    const BootCase& c = GetParam();
    // Written as i + 1 < size because size() - 1 would wrap round for an empty list. The last
    // batch is left for the checks below, so a case needs at least one.
    for (std::size_t i = 0; i + 1 < c.batches.size(); ++i) {
        try {
            (void)Locator().LoadServices(MakeBatch(c.batches[i], journal));
        } catch (const ZVException&) {
            // An earlier batch may fail on purpose (it only declares).
        }
    }
    // Drops what the earlier batches wrote, since the expected journal and error line belong to
    // the last batch alone.
    journal.clear();
    capture->Sink().Clear();

    // Built outside the try blocks, so a duplicate refused by the batch itself cannot pass for the
    // one the locator must report.
    ServiceBatch last = MakeBatch(c.batches.back(), journal);
    if (c.error == kNoError) {
        EXPECT_TRUE(Locator().LoadServices(last));
    } else if (c.error == kDuplicateKey) {
        try {
            (void)Locator().LoadServices(last);
            // Reached only when nothing was thrown; without it a missing error would go unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    } else {
        try {
            (void)Locator().LoadServices(last);
            ADD_FAILURE() << "no error";
        } catch (const ZVException& e) {
            EXPECT_EQ(e.ErrorCode(), c.error);
            EXPECT_EQ(e.what(), c.message);
        }
    }

    EXPECT_EQ(journal, c.journal);
    EXPECT_EQ(Booted(), c.booted);
    std::vector<std::string> errors = Messages(LogType::Error);
    if (c.errorLog.empty()) {
        // The message is built only if the expectation fails, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
        ASSERT_FALSE(errors.empty());
        // Only the start is compared, because some cases give just the beginning of the line.
        EXPECT_EQ(errors.front().substr(0, c.errorLog.size()), c.errorLog);
    }
}

INSTANTIATE_TEST_SUITE_P(Batches, ServiceLocatorBootTest, ::testing::ValuesIn(kBootCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceLocatorTest, InjectsMembersInDeclarationOrderBeforeAwake) {
    auto consumer = std::make_shared<Consumer>();
    auto b = std::make_shared<B>("B", &journal, Fail::None, std::vector<Probe::DependencyMaker>{});
    auto c = std::make_shared<C>("C", &journal, Fail::None, std::vector<Probe::DependencyMaker>{});

    // The consumer comes first and its dependencies follow in the opposite order, IC before IB.
    // The log still shows IB first, so the order comes from the members and not from the batch.
    EXPECT_TRUE(Locator().LoadServices(ServiceBatch().Add<IE>(consumer).Add<IC>(c).Add<IB>(b)));

    EXPECT_EQ(consumer->firstAtAwake, Locator().GetService<IB>());
    EXPECT_EQ(consumer->secondAtAwake, Locator().GetService<IC>());
    // The object has several bases at different addresses, so the raw pointer is cast to the
    // interface before the two are compared.
    EXPECT_EQ(consumer->first.Get().get(), static_cast<IB*>(b.get()));
    EXPECT_EQ(Locator().GetService<IE>().get(), static_cast<IE*>(consumer.get()));
    EXPECT_EQ(Locator().GetService(typeid(IE)).get(),
              static_cast<IService*>(static_cast<IE*>(consumer.get())));

    const std::string e = kNs + "Consumer";
    // Each dependency is awake and started before it is injected, and both are injected before the
    // consumer wakes. The status lines name the interface, while the injection lines name the
    // implementing class.
    EXPECT_EQ(Messages(LogType::Log), (std::vector<std::string>{
                                          "Service '" + kNs + "IB' is awake!",
                                          "Service '" + kNs + "IB' is started!",
                                          "Injecting service \"" + kNs + "B\" as dependency to \"" + e + "\"",
                                          "Service '" + kNs + "IC' is awake!",
                                          "Service '" + kNs + "IC' is started!",
                                          "Injecting service \"" + kNs + "C\" as dependency to \"" + e + "\"",
                                          "Service '" + kNs + "IE' is awake!",
                                          "Service '" + kNs + "IE' is started!",
                                          "Loading services completed successfully!",
                                      }));
    EXPECT_TRUE(Locator().IsBooted());
}

TEST_F(ServiceLocatorTest, FailedServiceIsNotFoundAndKeepsItsStatus) {
    auto a = std::make_shared<A>("A", &journal, Fail::Start, std::vector<Probe::DependencyMaker>{});
    // A service that fails in its own Start does not fail the batch: the load still returns true.
    EXPECT_TRUE(Locator().LoadServices(ServiceBatch().Add<IA>(a)));
    capture->Sink().Clear();

    // The service itself stays at Starting, because its Start did not return. The locator did not
    // register it and so answers NotStarted for its type.
    EXPECT_EQ(a->Status(), ServiceStatus::Starting);
    EXPECT_FALSE(Locator().HasService<IA>());
    EXPECT_FALSE(Locator().IsServiceStarted(typeid(IA)));
    EXPECT_EQ(Locator().GetServiceStatus(typeid(IA)), ServiceStatus::NotStarted);

    const std::string expected =
        "[60400003] Somebody is trying to access \"" + kNs +
        "IA\" but service key not found or service is not ready yet. [source:" + kNs + "IA]";
    try {
        Locator().GetService<IA>();
        ADD_FAILURE() << "no error";
    } catch (const ZVException& e) {
        EXPECT_EQ(e.ErrorCode(), 60400003);
        EXPECT_EQ(e.what(), expected);
    }
    // The error is logged as well as thrown. The log was cleared after the load, so this one line
    // comes from the lookup.
    EXPECT_EQ(Messages(LogType::Error), std::vector<std::string>{expected});
}

TEST_F(ServiceLocatorTest, NullTypeIsUnknown) {
    const std::string expected =
        "[60400003] Somebody is trying to access \"UNKNOWN\" but service key not found or service is not "
        "ready "
        "yet. [source:undefined_source]";
    try {
        // The cast chooses the overload that takes a pointer to a type.
        Locator().GetService(static_cast<const std::type_info*>(nullptr));
        ADD_FAILURE() << "no error";
    } catch (const ZVException& e) {
        EXPECT_EQ(e.what(), expected);
    }
    EXPECT_EQ(Messages(LogType::Error), std::vector<std::string>{expected});
    // Asking whether a null type exists gives false, whereas getting it throws.
    EXPECT_FALSE(Locator().HasService(static_cast<const std::type_info*>(nullptr)));
}

TEST_F(ServiceLocatorTest, BrokenDeclarationsEndTheBatch) {
    struct Case {
        const char* name;
        std::function<void(ServiceBatch&)> addBroken;
        std::string message;
    };
    const Case cases[] = {
        {"empty instance", [](ServiceBatch& b) { b.Add<IB>(std::shared_ptr<B>()); },
         "[60400016] Invalid interface declared for Service,  ()"},
        {"not an AbstractService", [](ServiceBatch& b) { b.Add<IB>(std::make_shared<Rogue>()); },
         "[60400016] Service '" + kNs + "Rogue' is not extending from AbstractService"},
    };
    // Each case needs a fresh locator, because both declare IA and a second declaration of the
    // same type would throw before the broken entry is reached.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::Base::ResetAllSingletons();
        journal.clear();
        ServiceBatch batch = MakeBatch({{'A'}}, journal);
        // The broken entry stands between A and C. A has booted by then and stays, and C is not
        // reached, so only "A" is found and the batch does not count as booted.
        c.addBroken(batch);
        batch.Add<IC>(std::make_shared<C>("C", &journal, Fail::None, std::vector<Probe::DependencyMaker>{}));
        try {
            (void)Locator().LoadServices(batch);
            ADD_FAILURE() << "no error";
        } catch (const ZVException& e) {
            EXPECT_EQ(e.ErrorCode(), 60400016);
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(Booted(), "A");
        EXPECT_FALSE(Locator().IsBooted());
    }
}

// A chain that failed must not leave its types in the boot chain: the later batch reports the
// real cause, not a circular dependency.
TEST_F(ServiceLocatorTest, FailedChainLeavesNoStaleBootEntries) {
    // A needs B and B needs D, which nobody has declared. The load throws, but A and B stay
    // declared for later batches.
    EXPECT_THROW((void)Locator().LoadServices(MakeBatch({{'A', "B"}, {'B', "D"}}, journal)), ZVException);

    try {
        (void)Locator().LoadServices(MakeBatch({{'C', "A"}}, journal));
        ADD_FAILURE() << "no error";
    } catch (const ZVException& e) {
        // C asks for A, A for B, and B still lacks D, hence 60400004. Had A or B stayed marked as
        // booting, the code would be 60400015.
        EXPECT_EQ(e.ErrorCode(), 60400004) << e.what();
    }

    // Once the missing piece is declared, the whole chain boots on demand.
    journal.clear();
    EXPECT_TRUE(Locator().LoadServices(MakeBatch({{'D'}, {'E', "A"}}, journal)));
    // D is first in the batch and boots alone. E then asks for A and A asks for B, which now finds
    // D, so B, A and E follow.
    EXPECT_EQ(journal, (Journal{"D.awake", "D.start", "B.awake", "B.start", "A.awake", "A.start", "E.awake",
                                "E.start"}));
    // C was declared by the second load, but nothing asks for it, so it does not boot here.
    EXPECT_EQ(Booted(), "ABDE");
}

TEST_F(ServiceLocatorTest, DecoratorMovesStatusOnlyOnNormalReturn) {
    auto ok = std::make_shared<A>("A", &journal, Fail::None, std::vector<Probe::DependencyMaker>{});
    // The decorator is given the interface pointer and has to find the AbstractService part of the
    // same object, which the next line checks.
    ServiceDecorator decorator(std::static_pointer_cast<IA>(ok));
    EXPECT_EQ(decorator.GetAbstractService(), static_cast<AbstractService*>(ok.get()));
    EXPECT_EQ(ok->Status(), ServiceStatus::NotStarted);
    // The order matters, as the loop takes one service through its whole life and reads the status
    // after each step.
    const std::pair<void (ServiceDecorator::*)(), ServiceStatus> steps[] = {
        {&ServiceDecorator::Awake, ServiceStatus::Awake},
        {&ServiceDecorator::Start, ServiceStatus::Started},
        {&ServiceDecorator::Destroy, ServiceStatus::Destroyed},
    };
    for (auto [step, after] : steps) {
        (decorator.*step)();
        EXPECT_EQ(ok->Status(), after);
    }

    // The status moves to the "-ing" value before the step runs and to the final one only after it
    // returns, so a throwing step leaves the value between.
    const std::pair<Fail, ServiceStatus> failures[] = {
        {Fail::Awake, ServiceStatus::Awaking},
        {Fail::Start, ServiceStatus::Starting},
        {Fail::Destroy, ServiceStatus::Destroying},
    };
    for (auto [fail, stuck] : failures) {
        auto bad = std::make_shared<B>("B", &journal, fail, std::vector<Probe::DependencyMaker>{});
        ServiceDecorator d(std::static_pointer_cast<IB>(bad));
        // The first step that throws ends the block. With Fail::Start, Awake has finished, Start
        // throws and Destroy is not called, which leaves Starting.
        EXPECT_ANY_THROW({
            d.Awake();
            d.Start();
            d.Destroy();
        });
        EXPECT_EQ(bad->Status(), stuck);
    }
}

TEST_F(ServiceLocatorTest, DecoratorRejectsWhatIsNoAbstractService) {
    // A null service has no type to name, so its place in the message stays empty. The spaces at
    // the end belong to the expected text.
    const std::pair<std::shared_ptr<IService>, std::string> cases[] = {
        {nullptr, "[60400016] Invalid service passed to ServiceDecorator:  "},
        {std::make_shared<Rogue>(),
         "[60400016] Invalid service passed to ServiceDecorator: " + kNs + "Rogue "},
    };
    for (const auto& [service, message] : cases) {
        try {
            ServiceDecorator d(service);
            ADD_FAILURE() << "no error";
        } catch (const ZVException& e) {
            EXPECT_EQ(e.ErrorCode(), 60400016);
            EXPECT_EQ(e.what(), message);
        }
    }
}

TEST_F(ServiceLocatorTest, ServiceRegistersItsErrorsAndNamesItsLogger) {
    using Corvane::Framework::Core::Exceptions::ZVErrorRepository;
    ZVErrorRepository::Start();  // as start-up does; a map registered before would be lost
    auto coded = std::make_shared<Coded>();
    EXPECT_EQ(ZVErrorRepository::GetErrorMessage(61000001), "Coded failure {0}");
    EXPECT_EQ(coded->Logger().FullCategoryName(), kNs + "Coded");
    try {
        // Registers code 61000001 again while the first object's map is still in place, so the
        // constructor itself throws.
        Coded second;
        ADD_FAILURE() << "no error";
    } catch (const ZVException& e) {
        EXPECT_EQ(e.ErrorCode(), 60400014);
    }
}

TEST_F(ServiceLocatorTest, SubContextIsInitialisedAndValidatedBeforeAwake) {
    class Configured final : public AbstractService, public IA {
    public:
        Configured(std::shared_ptr<FakeContextDef> def, Journal* journal)
            : AbstractService(std::move(def)), journal_(journal) {}
        void Awake() override { journal_->push_back("awake"); }
        void Start() override {}
        void Destroy() override {}

    private:
        Journal* journal_;
    };
    // The empty reason makes validation pass, so the journal can show Init coming before Awake.
    auto service = std::make_shared<Configured>(std::make_shared<FakeContextDef>("", &journal), &journal);
    EXPECT_TRUE(Locator().LoadServices(ServiceBatch().Add<IA>(service)));
    EXPECT_EQ(journal, (Journal{"def.init", "awake"}));
    EXPECT_TRUE(Locator().IsServiceStarted(typeid(IA)));
}

// Loads a batch of its own from inside Start.
class Loader final : public AbstractService, public IA {
public:
    // The nested batch comes as a function, so it is built only when Start runs and not when the
    // loader is made.
    Loader(Journal* journal, std::function<ServiceBatch()> nested)
        : journal_(journal), nested_(std::move(nested)) {}
    void Awake() override { journal_->push_back("Loader.awake"); }
    void Start() override {
        journal_->push_back("Loader.start");
        // Calls the locator again while its outer load is still busy with this service. An
        // exception from the nested load leaves Start before the last journal entry is written.
        nestedResult = ServiceLocator::Instance().LoadServices(nested_());
        journal_->push_back("Loader.started");
    }
    void Destroy() override {}
    bool nestedResult = false;

private:
    Journal* journal_;
    std::function<ServiceBatch()> nested_;
};

TEST_F(ServiceLocatorTest, ServiceLoadsANestedBatchFromStart) {
    EXPECT_TRUE(Locator().LoadServices(MakeBatch({{'E'}}, journal)));
    journal.clear();
    auto loader = std::make_shared<Loader>(&journal, [this] {
        return MakeBatch({{'B', "E"}, {'C', "B"}}, journal);
    });
    ServiceBatch outer;
    outer.Add<IA>(loader);
    // D needs C, which the outer batch does not contain. It works because the loader stands before
    // D and its Start has booted C by then.
    outer.Add<ID>(
        std::make_shared<D>("D", &journal, Fail::None, std::vector<Probe::DependencyMaker>{DepOf('C')}));

    EXPECT_TRUE(Locator().LoadServices(outer));

    EXPECT_TRUE(loader->nestedResult);
    // The nested batch finishes completely inside the loader's Start: B finds E from the earlier
    // load, C finds B, and only then does the outer load go on to D.
    EXPECT_EQ(journal, (Journal{"Loader.awake", "Loader.start", "B.awake", "B.start", "C.awake", "C.start",
                                "Loader.started", "D.awake", "D.start"}));
    EXPECT_EQ(Booted(), "ABCDE");
    // The nested types joined the one set of declared types.
    EXPECT_THROW((void)Locator().LoadServices(MakeBatch({{'C'}}, journal)), std::invalid_argument);
}

TEST_F(ServiceLocatorTest, NestedBatchThatNeedsItsLoaderIsCircular) {
    // B needs IA, whose service is this loader, still inside Start and so still part of the boot
    // chain.
    auto loader = std::make_shared<Loader>(&journal, [this] { return MakeBatch({{'B', "A"}}, journal); });
    // The nested load throws out of Start, so the outer load treats the loader like any service
    // whose Start failed: it logs one error, leaves it out and returns true.
    EXPECT_TRUE(Locator().LoadServices(ServiceBatch().Add<IA>(loader)));
    EXPECT_FALSE(Locator().HasService<IA>());
    std::vector<std::string> errors = Messages(LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Circular dependency found between " + kNs + "B and " + kNs + "IA"),
              std::string::npos)
        << errors[0];
}

TEST_F(ServiceLocatorTest, AsyncCallbacksWaitForTheirServiceToStart) {
    std::vector<std::string> calls;
    auto record = [&calls](std::string name) {
        // name is copied into the inner function because the parameter is gone by the time the
        // callback runs. The callback adds " wrong" if it was handed something other than the
        // registered service.
        return [&calls, name](const std::shared_ptr<IService>& service) {
            calls.push_back(name +
                            (service == ServiceLocator::Instance().GetService(typeid(IA)) ? "" : " wrong"));
        };
    };
    Locator().GetServiceAsync<IA>(record("first"));
    // Stands between the two recording callbacks, so "second" in the list shows that the exception
    // did not stop the rest of the queue.
    Locator().GetServiceAsync<IA>(
        [](const std::shared_ptr<IService>&) { throw std::runtime_error("callback broke"); });
    Locator().GetServiceAsync<IA>(record("second"));

    EXPECT_TRUE(Locator().LoadServices(MakeBatch({{'B'}}, journal)));
    EXPECT_TRUE(Locator().LoadServices(MakeBatch({{'A', "", Fail::Start}}, journal)));
    // Neither the start of another service nor a failed Start of the awaited one may run the
    // callbacks.
    EXPECT_TRUE(calls.empty());

    Locator().Destroy();  // forgets the failed declaration; queued callbacks stay
    capture->Sink().Clear();
    EXPECT_TRUE(Locator().LoadServices(MakeBatch({{'A'}}, journal)));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(
        Messages(LogType::Error),
        std::vector<std::string>{"Executing a callback for non-loaded yet services throws an exception: {0} "
                                 "(std.runtime_error:callback broke)"});

    // Ran once; a later request for a started service runs at once.
    EXPECT_TRUE(Locator().LoadServices(MakeBatch({{'C'}}, journal)));
    Locator().GetServiceAsync<IA>(record("third"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(ServiceLocatorTest, ConfigurationFunctionGivesTheResult) {
    // The function's false becomes the result of the load, yet the services have booted and
    // IsBooted is true all the same.
    EXPECT_FALSE(Locator().LoadServices(MakeBatch({{'A'}}, journal), [] { return false; }));
    EXPECT_TRUE(Locator().IsBooted());
    EXPECT_EQ(Messages(LogType::Log).back(), "Loading services failed!");
    EXPECT_TRUE(Locator().LoadServices(MakeBatch({{'B'}}, journal), [] { return true; }));
    EXPECT_EQ(Messages(LogType::Log).back(), "Loading services completed successfully!");
}

TEST_F(ServiceLocatorTest, IsBootedWaitsForAWholeBatch) {
    // A needs D, which is not declared, so the batch breaks off and does not count.
    EXPECT_THROW((void)Locator().LoadServices(MakeBatch({{'A', "D"}}, journal)), ZVException);
    EXPECT_FALSE(Locator().IsBooted());
    EXPECT_TRUE(Locator().LoadServices(MakeBatch({{'B'}}, journal)));
    // A later batch that completes is enough, although A from the first one is still not booted.
    EXPECT_TRUE(Locator().IsBooted());
}

TEST_F(ServiceLocatorTest, DestroyEndsEveryBootedServiceInRegistrationOrder) {
    EXPECT_TRUE(Locator().LoadServices(MakeBatch({{'A', "C"}, {'B'}, {'C'}}, journal)));
    journal.clear();

    Locator().Destroy();

    // The order is that in which services were registered while booting, not that of the batch: A
    // needs C, so C was registered first, then A, then B.
    EXPECT_EQ(journal, (Journal{"C.destroy", "A.destroy", "B.destroy"}));
    EXPECT_EQ(Booted(), "");
    EXPECT_FALSE(Locator().IsBooted());
    // Declarations are forgotten too; the first run is over, so IsBooted stays false.
    EXPECT_TRUE(Locator().LoadServices(MakeBatch({{'A'}}, journal)));
    EXPECT_TRUE(Locator().HasService<IA>());
    EXPECT_FALSE(Locator().IsBooted());
}

TEST_F(ServiceLocatorTest, DestroyThatThrowsLeavesTheRegistry) {
    EXPECT_TRUE(Locator().LoadServices(MakeBatch({{'A'}, {'B', "", Fail::Destroy}, {'C'}}, journal)));
    journal.clear();
    EXPECT_THROW(Locator().Destroy(), std::runtime_error);
    // B throws after writing its entry, so C is not destroyed.
    EXPECT_EQ(journal, (Journal{"A.destroy", "B.destroy"}));
    // The registry is emptied only when the services have been destroyed without an exception, so
    // the three are still found, A among them although its status is Destroyed.
    EXPECT_EQ(Booted(), "ABC");
    EXPECT_EQ(Locator().GetServiceStatus(typeid(IA)), ServiceStatus::Destroyed);
    EXPECT_EQ(Locator().GetServiceStatus(typeid(IB)), ServiceStatus::Destroying);
    EXPECT_TRUE(Locator().IsBooted());
}

TEST_F(ServiceLocatorTest, BuilderRejectsATypeTwice) {
    ServiceBatch batch = MakeBatch({{'A'}}, journal);
    try {
        // The batch refuses the second IA by itself, before any locator is involved, and the size
        // of 1 shows that the first entry is kept.
        AddProbe<A, IA>(batch, {'A'}, journal);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(e.what(), "An item with the same key has already been added. Key: " + kNs + "IA");
    }
    EXPECT_EQ(batch.Size(), 1u);
}

TEST_F(ServiceLocatorTest, ResetForgetsEverything) {
    EXPECT_TRUE(Locator().LoadServices(MakeBatch({{'A'}}, journal)));
    ::Base::ResetAllSingletons();
    EXPECT_FALSE(Locator().HasService<IA>());
    EXPECT_FALSE(Locator().IsBooted());
    // Declaring IA again would throw if the reset had kept the declared types.
    EXPECT_TRUE(Locator().LoadServices(MakeBatch({{'A'}}, journal)));
}

#ifndef NDEBUG
// Uses its dependency in its constructor, before the locator could inject it.
class EagerService : public AbstractService, public IA {
public:
    // The member b is built before this body runs, but nothing has been injected into it yet, so
    // using it here trips the debug check.
    EagerService() { (void)&*b; }
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    ServiceDependency<IB> b{this};
};

TEST_F(ServiceLocatorTest, ProgrammerErrorsAreCaughtInDebugBuilds) {
    // In the threadsafe style the death test starts in a process of its own, which matters because
    // the second statement below creates a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(EagerService(), "reaches its dependencies from Awake on");
    // The locator has no lock: another thread must not use it.
    (void)Locator();
    // The batch is empty, so no service can cause the failure and only the thread check is left to
    // end the process.
    EXPECT_DEATH(std::thread([] { (void)Locator().LoadServices(ServiceBatch()); }).join(),
                 "the service locator is used on the main thread only");
}
#endif

}  // namespace
