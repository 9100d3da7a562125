/*
 * Exercises the logger tree, the formatters and the appenders from a log call to the line that
 * arrives in the engine log. A call passes the logger's level check, then goes to the nearest
 * appender up the tree, which formats it or keeps the record. The fixture pins the clock and
 * captures the engine log, so whole lines can be compared as text. Later tests compare the
 * shorthand calls with formatted records, and cover time text, nested calls, ending threads and
 * concurrent writers. Loggers outlive a reset, so the tests mostly use names of their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/DateTime.h"
#include "base/Reset.h"
#include "engine/Debug.h"
#include "framework/core/Logging/AppenderArray.h"
#include "framework/core/Logging/ConsoleAppender.h"
#include "framework/core/Logging/EngineAppender.h"
#include "framework/core/Logging/EngineFormatter.h"
#include "framework/core/Logging/LogData.h"
#include "framework/core/Logging/Logger.h"
#include "tests/support/TestSupport.h"

namespace LoggingTestTypes {
class Boom : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class Owner {};
// An argument whose text form logs a line of its own while the outer line is being built.
struct Chatty {
    Corvane::Framework::Logging::Logger* logger;
    std::string ToString() const {
        // Re-enters the logger in the middle of formatting the outer line, so any text buffer
        // shared by the two calls would be overwritten here.
        logger->Warn("inner {0}", 1);
        return "chatty";
    }
};
struct Labelled {
    std::string ToString() const { return "label"; }
};
// Logs from its destructor, which runs while its thread ends.
struct LogsWhenTheThreadEnds {
    Corvane::Framework::Logging::Logger* logger = nullptr;
    ~LogsWhenTheThreadEnds() {
        // The object is created before its pointer is assigned, so a thread that ends without
        // setting it writes nothing.
        if (logger) {
            logger->Warn("the thread ends with {0}", std::string(40, 'z'));
        }
    }
};
}  // namespace LoggingTestTypes

namespace {

using namespace Corvane::Framework::Logging;
using Engine::LogType;

// Lies exactly on a full second. Adding up to 999 therefore leaves the printed time alone, and
// adding 1000 moves it to 17:05:03.
constexpr std::int64_t kPinned = 1710003902000;  // 2024-03-09 17:05:02
constexpr const char* kTime = "2024-03-09 17:05:02";

class LoggingTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        Base::Clock::SetOverride([] { return kPinned; });
        // Opened after the base SetUp, whose reset would otherwise remove the sink and leave every
        // capture empty.
        scopedCapture = std::make_unique<Engine::ScopedLogCapture>();
        // A borrowed pointer into scopedCapture. It dangles once TearDown resets that object, so
        // it must not be used later.
        capture = &scopedCapture->Sink();
    }
    void TearDown() override {
        scopedCapture.reset();
        SingletonTest::TearDown();
    }
    std::unique_ptr<Engine::ScopedLogCapture> scopedCapture;
    Engine::CapturingLogSink* capture = nullptr;
};

// Keeps every record it is handed.
class RecordingAppender : public IAppender {
public:
    // The order list is optional and not owned. Several appenders can share one list to show who
    // was called first, and it must outlive them.
    explicit RecordingAppender(std::string name, std::vector<std::string>* order = nullptr)
        : name_(std::move(name)), order_(order) {}
    // Without a formatter there is no line to build, so a logger using this appender has to hand
    // over the record itself.
    std::shared_ptr<IFormatter> Formatter() const override { return nullptr; }
    void Write(const LogData& record) override {
        // Stores a copy, so a test can still inspect the record after the log call has returned
        // and its own objects are gone.
        records.push_back(record);
        if (order_) {
            order_->push_back(name_);
        }
    }
    std::vector<LogData> records;

private:
    std::string name_;
    std::vector<std::string>* order_;
};

// Builds a record by hand, bypassing the logger and its level check. Arguments and exception are
// left empty for the caller to fill in, and the time equals the pinned clock so that results match
// captured lines.
LogData Record(LogLevel level, std::string message) {
    LogData r;
    r.logLevel = level;
    r.message = std::move(message);
    r.time = Base::DateTime::FromUnixMilliseconds(kPinned, Base::DateTimeKind::Local);
    r.category = "Cat";
    r.fullCategoryName = "Top.Cat";
    return r;
}

TEST_F(LoggingTest, DottedNameBuildsOneLoggerPerPart) {
    Logger& ab = Logger::Factory::Create("a.b");
    // Creating a name again returns the existing logger. Tests depend on this identity, since
    // settings made through one reference must be seen through the other.
    EXPECT_EQ(&ab, &Logger::Factory::Create("a.b"));
    EXPECT_EQ(ab.Category(), "b");
    EXPECT_EQ(ab.FullCategoryName(), "a.b");
    ASSERT_NE(ab.Parent(), nullptr);
    EXPECT_EQ(ab.Parent()->FullCategoryName(), "a");
    // The first part of a dotted name hangs below Global, yet Global's own name doesn't appear in
    // the full name: it is "a.b", not "Global.a.b".
    EXPECT_EQ(ab.Parent()->Parent(), &Logger::Global());
    EXPECT_EQ(Logger::Global().Parent(), nullptr);
    EXPECT_EQ(Logger::Global().FullCategoryName(), "Global");
    ASSERT_TRUE(Logger::Global().Children().contains("a"));
    // Children are keyed by their own part of the name. For "a.b" that means "a" in Global and "b"
    // in the logger "a".
    EXPECT_EQ(*Logger::Global().Children().get("a"), ab.Parent());
    EXPECT_EQ(ab.Parent()->Children().size(), 1u);
}

TEST_F(LoggingTest, TypeLoggersFollowTheNamespaces) {
    Logger& byTemplate = Logger::Factory::Create<LoggingTestTypes::Owner>();
    EXPECT_EQ(&byTemplate, &Logger::Factory::Create(typeid(LoggingTestTypes::Owner)));
    // The C++ namespace separator becomes a dot, so a type gets a logger in the same tree as
    // dotted names: LoggingTestTypes::Owner is found under "LoggingTestTypes.Owner".
    EXPECT_EQ(byTemplate.FullCategoryName(), "LoggingTestTypes.Owner");
    EXPECT_EQ(byTemplate.Category(), "Owner");
}

TEST_F(LoggingTest, FullNameSkipsGlobalAndEmptyParents) {
    Logger& detached = Logger::Factory::Detached("");
    EXPECT_EQ(detached.Parent(), nullptr);
    EXPECT_EQ(detached.Level(), LogLevel::Warn);
    // The chain is y, x, then the detached logger with an empty name. Skipping the empty part
    // gives "x.y" rather than ".x.y".
    EXPECT_EQ(Logger::Factory::Create("x.y", &detached).FullCategoryName(), "x.y");
    // The new loggers were attached to the detached root, so Global's tree must not have gained an
    // "x".
    EXPECT_FALSE(Logger::Global().Children().contains("x"));

    // An explicit null parent differs from leaving the parent out: "Top" becomes a root of its own
    // instead of a child of Global. Having nobody to inherit from, it needs its own appender,
    // distinct from Global's.
    Logger& topLevel = Logger::Factory::Create("Top.Sub", nullptr);
    EXPECT_EQ(topLevel.FullCategoryName(), "Top.Sub");
    EXPECT_EQ(topLevel.Parent()->Parent(), nullptr);
    EXPECT_NE(topLevel.Parent()->Appender(), nullptr);
    EXPECT_NE(topLevel.Parent()->Appender(), Logger::Global().Appender());
}

TEST_F(LoggingTest, EmptySubCategoryFails) {
    // The empty part is tried at the end, in the middle, after another empty part and below a
    // deeper name, because each must be rejected with the same message.
    for (const char* name : {"a.", "a..b", "a..", "q.r."}) {
        SCOPED_TRACE(name);
        // Written out as try and catch because the message is checked as well as the type. Without
        // ADD_FAILURE, a call that throws nothing would pass unnoticed.
        try {
            Logger::Factory::Create(name);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid category. Sub category cannot be empty.");
        }
    }
    // A leading dot is no separator: the whole name is one category.
    EXPECT_EQ(Logger::Factory::Create(".lead").FullCategoryName(), ".lead");
}

TEST_F(LoggingTest, IsLoggableByLevel) {
    Logger& logger = Logger::Factory::Create("Levels.Check");
    struct Case {
        LogLevel loggerLevel;
        LogLevel level;
        bool loggable;
    };
    // A level passes when it is at least as severe as the logger's own: with Warn set, Fatal and
    // Warn pass and Info doesn't. Off and All are thresholds, not levels for a message, so they
    // are refused even by a logger set to All.
    const std::vector<Case> cases = {
        {LogLevel::Warn, LogLevel::Fatal, true},  {LogLevel::Warn, LogLevel::Warn, true},
        {LogLevel::Warn, LogLevel::Info, false},  {LogLevel::Warn, LogLevel::Off, false},
        {LogLevel::All, LogLevel::Custom, true},  {LogLevel::All, LogLevel::All, false},
        {LogLevel::All, LogLevel::Off, false},    {LogLevel::Off, LogLevel::Fatal, false},
        {LogLevel::Error, LogLevel::Warn, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Base::EnumName(c.loggerLevel) + " " + Base::EnumName(c.level));
        logger.Level(c.loggerLevel);
        EXPECT_EQ(logger.IsLoggable(c.level), c.loggable);
    }
}

TEST_F(LoggingTest, LevelIsInheritedAndFollowsLaterChanges) {
    Logger& parent = Logger::Factory::Create("Inherit.Parent");
    Logger& child = Logger::Factory::Create("Inherit.Parent.Child");
    Logger& grandChild = Logger::Factory::Create("Inherit.Parent.Child.Leaf");
    Logger& sibling = Logger::Factory::Create("Inherit.Parent.Other");
    EXPECT_EQ(grandChild.Level(), LogLevel::Warn);  // read once: the answer must not stick

    // Set after the leaf's level has been read. The leaf must now report Info, while the parent
    // and the sibling branch stay at Warn.
    child.Level(LogLevel::Info);
    EXPECT_EQ(parent.Level(), LogLevel::Warn);
    EXPECT_EQ(child.Level(), LogLevel::Info);
    EXPECT_EQ(grandChild.Level(), LogLevel::Info);
    EXPECT_EQ(sibling.Level(), LogLevel::Warn);

    child.Info("from child");
    grandChild.Info("from leaf");
    sibling.Info("from sibling");
    parent.Info("from parent");
    // Four loggers wrote an Info message, but two of them still have the level Warn. That leaves
    // the lines of the child and the leaf, in call order.
    auto lines = capture->Lines(LogType::Log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("[Inherit.Parent.Child] from child"), std::string::npos);
    EXPECT_NE(lines[1].find("[Inherit.Parent.Child.Leaf] from leaf"), std::string::npos);

    // The sibling has no level between itself and Global, so it follows the change to Error. The
    // leaf finds the child's Info first and never gets as far as Global.
    Logger::Global().Level(LogLevel::Error);
    EXPECT_EQ(sibling.Level(), LogLevel::Error);
    EXPECT_EQ(grandChild.Level(), LogLevel::Info);
}

TEST_F(LoggingTest, WarningLineWithArgumentAndException) {
    Logger& logger = Logger::Factory::Create("Corvane.Framework.Test.Persist");
    // The exception comes last, so it is taken out of the arguments and appended in parentheses.
    // "y" alone remains for {0}, which gives "x y (LoggingTestTypes.Boom:bad thing)".
    logger.Warn("x {0}", "y", LoggingTestTypes::Boom("bad thing"));
    ASSERT_EQ(capture->Entries().size(), 1u);
    EXPECT_EQ(capture->Lines(LogType::Warning).at(0),
              std::string("<color=#ffff00ff>[ZV] [WARN] [") + kTime +
                  "] [Corvane.Framework.Test.Persist] x y (LoggingTestTypes.Boom:bad thing)</color>");
}

TEST_F(LoggingTest, OnlyAnExceptionKeepsThePlaceholders) {
    Logger& logger = Logger::Factory::Create("Only.Exception");
    std::exception_ptr failure = std::make_exception_ptr(LoggingTestTypes::Boom("why"));
    // A std::exception_ptr is recognised like an exception object. Once it is removed no arguments
    // are left, and a message without arguments isn't formatted, so {0} stays in the text.
    logger.Error("x {0}", failure);
    EXPECT_EQ(capture->Lines(LogType::Error).at(0),
              std::string("<color=#ffffffff>[ZV] [ERROR] [") + kTime +
                  "] [Only.Exception] x {0} (LoggingTestTypes.Boom:why)</color>");
}

TEST_F(LoggingTest, ExceptionBeforeTheLastArgumentStaysAnArgument) {
    auto recording = std::make_shared<RecordingAppender>("r");
    Logger& logger = Logger::Factory::Create("Exception.Middle");
    logger.Appender(recording);
    // The position decides: the last argument here is 3, so Boom fills {0} as an ordinary value
    // and the record's exception stays empty.
    logger.Warn("{0} {1}", LoggingTestTypes::Boom("m"), 3);
    ASSERT_EQ(recording->records.size(), 1u);
    EXPECT_FALSE(recording->records[0].exception);
    EXPECT_EQ(recording->records[0].args.size(), 2u);
}

TEST_F(LoggingTest, LevelsReachTheirChannelsInTheirColours) {
    Logger& logger = Logger::Factory::Create("Channels");
    // The default level would drop Info and everything below it, so it is opened fully before the
    // channels are compared.
    logger.Level(LogLevel::All);
    struct Case {
        LogLevel level;
        LogType channel;
        const char* name;
        const char* color;
    };
    const std::vector<Case> cases = {
        {LogLevel::Fatal, LogType::Error, "FATAL", "#ff0000ff"},
        {LogLevel::Error, LogType::Error, "ERROR", "#ffffffff"},
        {LogLevel::Warn, LogType::Warning, "WARN", "#ffff00ff"},
        {LogLevel::Info, LogType::Log, "INFO", "#00ffffff"},
        {LogLevel::Debug, LogType::Log, "DEBUG", "#00ff00ff"},
        {LogLevel::Trace, LogType::Log, "TRACE", "#ff8c00ff"},
        {LogLevel::Custom, LogType::Log, "CUSTOM", "#ffffffff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        capture->Clear();
        // The general Log call takes its arguments as a list, unlike the shorthands, which take
        // them one by one.
        logger.Log(c.level, "n={0}", {7});
        auto entries = capture->Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].type, c.channel);
        EXPECT_EQ(entries[0].text, std::string("<color=") + c.color + ">[ZV] [" + c.name + "] [" + kTime +
                                       "] [Channels] n=7</color>");
    }
    // The shorthands use the same levels.
    capture->Clear();
    logger.Fatal("f");
    logger.Error("e");
    logger.Warn("w");
    logger.Info("i");
    logger.Debug("d");
    logger.Trace("t");
    logger.Custom("c");
    // Seven calls share three channels: Fatal and Error go to Error, Warn to Warning, and Info,
    // Debug, Trace and Custom to Log, hence 2, 1 and 4.
    EXPECT_EQ(capture->Count(LogType::Error), 2u);
    EXPECT_EQ(capture->Count(LogType::Warning), 1u);
    EXPECT_EQ(capture->Count(LogType::Log), 4u);
    EXPECT_TRUE(capture->Contains(LogType::Log, "[CUSTOM]"));
}

TEST_F(LoggingTest, DefaultTreeWritesOnlyFatalErrorAndWarn) {
    Logger& logger = Logger::Factory::Create("Defaults.Service");
    logger.Info("i {0}", 1);
    logger.Debug("d");
    logger.Trace("t");
    logger.Custom("c");
    // Off and All are passed as message levels here. They must write nothing, whatever the
    // threshold.
    logger.Log(LogLevel::Off, "off", {});
    logger.Log(LogLevel::All, "all", {});
    EXPECT_TRUE(capture->Entries().empty());
    logger.Warn("w");
    EXPECT_EQ(capture->Entries().size(), 1u);
}

TEST_F(LoggingTest, RecordCarriesTheCallDetails) {
    auto recording = std::make_shared<RecordingAppender>("r");
    Logger& parent = Logger::Factory::Create("Rec");
    Logger& logger = Logger::Factory::Create("Rec.Leaf");
    // The appender is set on the parent but the message goes through the leaf. The leaf has none
    // of its own, so it finds the parent's.
    parent.Appender(recording);
    EXPECT_EQ(logger.Appender(), recording);
    logger.Error("m {0}", 1, "two", LoggingTestTypes::Boom("b"));
    ASSERT_EQ(recording->records.size(), 1u);
    const LogData& r = recording->records[0];
    EXPECT_EQ(r.logLevel, LogLevel::Error);
    // The record keeps the raw message and its arguments apart. Filling in {0} is left to a
    // formatter, and this appender has none.
    EXPECT_EQ(r.message, "m {0}");
    // Three values were passed. The trailing exception moved to its own field, leaving 1 and
    // "two", although the message has a place for just one of them.
    ASSERT_EQ(r.args.size(), 2u);
    EXPECT_EQ(r.args[1].ToString(), "two");
    EXPECT_EQ(r.category, "Leaf");
    EXPECT_EQ(r.fullCategoryName, "Rec.Leaf");
    EXPECT_EQ(r.time.Format("yyyy-MM-dd HH:mm:ss"), kTime);
    ASSERT_TRUE(r.exception);
    EXPECT_EQ(r.exception->type, "LoggingTestTypes.Boom");
    // The nearest appender replaces those further up instead of adding to them, so nothing reaches
    // the engine log through Global.
    EXPECT_TRUE(capture->Entries().empty());
    EXPECT_EQ(r.DumpText(),
              "LogData(Level=Error, Message=m {0}, Args=1, two, Time=03/09/2024 17:05:02, Category=Leaf, "
              "FullCategoryName=Rec.Leaf, Exception=LoggingTestTypes.Boom: b)");
}

TEST_F(LoggingTest, ResetRestoresDefaultsAndKeepsLoggers) {
    auto recording = std::make_shared<RecordingAppender>("r");
    Logger& logger = Logger::Factory::Create("Reset.Me");
    logger.Level(LogLevel::Trace);
    logger.Appender(recording);
    Logger::Global().Level(LogLevel::Off);
    // Holding this pointer keeps the old appender alive. A new one can't then be created at the
    // same address, which would defeat the comparison after the reset.
    auto globalAppender = Logger::Global().Appender();

    Base::ResetAllSingletons();
    Engine::ScopedLogCapture afterReset;  // the reset also dropped the fixture's capture

    // References to loggers stay valid across a reset. What is lost is their configuration: the
    // own level and the own appender.
    EXPECT_EQ(&logger, &Logger::Factory::Create("Reset.Me"));
    EXPECT_FALSE(logger.OwnLevel());
    EXPECT_EQ(logger.Level(), LogLevel::Warn);
    // Global ends the search for a level, so it gets Warn as its own value again, whereas an
    // ordinary logger goes back to having none.
    EXPECT_EQ(Logger::Global().OwnLevel(), LogLevel::Warn);
    EXPECT_NE(Logger::Global().Appender(), globalAppender);
    EXPECT_EQ(logger.Appender(), Logger::Global().Appender());
    logger.Warn("after reset");
    EXPECT_TRUE(recording->records.empty());
    EXPECT_EQ(afterReset->Count(LogType::Warning), 1u);
}

// One formatter setup with the line it must give. Each case changes little from the default, so a
// failing name points to the option concerned.
struct FormatCase {
    const char* name;
    FormatOptions options;
    std::string timeFormat;
    // Three states matter: absent picks the colour by level, a colour text replaces it, and an
    // empty text turns colouring off. None of them has an effect unless UseColor is set.
    std::optional<std::string> colorize;
    LogLevel level;
    bool withException;
    std::string expected;
};

TEST_F(LoggingTest, FormatterOptions) {
    const std::string t = kTime;
    // A hidden part takes its brackets and its space with it, so no gap remains: with level, time
    // and category hidden, the line is "[ZV] hello 5". An empty time format has the same effect as
    // HideTime.
    const std::vector<FormatCase> cases = {
        {"short level", FormatOptions::ShortLogLevel, DefaultFormatter::DefaultTimeFormat, std::nullopt,
         LogLevel::Error, false, "[ZV] [E] [" + t + "] [Top.Cat] hello 5"},
        {"hidden level", FormatOptions::HideLogLevel, DefaultFormatter::DefaultTimeFormat, std::nullopt,
         LogLevel::Error, false, "[ZV] [" + t + "] [Top.Cat] hello 5"},
        {"hidden time", FormatOptions::HideTime, DefaultFormatter::DefaultTimeFormat, std::nullopt,
         LogLevel::Info, false, "[ZV] [INFO] [Top.Cat] hello 5"},
        {"empty time format", FormatOptions::None, "", std::nullopt, LogLevel::Info, false,
         "[ZV] [INFO] [Top.Cat] hello 5"},
        {"own time format", FormatOptions::None, "{0:HH:mm}", std::nullopt, LogLevel::Info, false,
         "[ZV] [INFO] [17:05] [Top.Cat] hello 5"},
        {"hidden category", FormatOptions::HideCategoryNames, DefaultFormatter::DefaultTimeFormat,
         std::nullopt, LogLevel::Warn, true, "[ZV] [WARN] [" + t + "] hello 5 (LoggingTestTypes.Boom:oops)"},
        {"exceptions handled elsewhere", FormatOptions::HandleExceptionsManually,
         DefaultFormatter::DefaultTimeFormat, std::nullopt, LogLevel::Warn, true,
         "[ZV] [WARN] [" + t + "] [Top.Cat] hello 5"},
        {"everything hidden",
         FormatOptions::HideLogLevel | FormatOptions::HideTime | FormatOptions::HideCategoryNames,
         DefaultFormatter::DefaultTimeFormat, std::nullopt, LogLevel::Warn, false, "[ZV] hello 5"},
        {"colour by level", FormatOptions::UseColor, DefaultFormatter::DefaultTimeFormat, std::nullopt,
         LogLevel::Debug, false, "<color=#00ff00ff>[ZV] [DEBUG] [" + t + "] [Top.Cat] hello 5</color>"},
        {"colour override", FormatOptions::UseColor, DefaultFormatter::DefaultTimeFormat, "#ff1493ff",
         LogLevel::Debug, false, "<color=#ff1493ff>[ZV] [DEBUG] [" + t + "] [Top.Cat] hello 5</color>"},
        {"empty override switches colour off", FormatOptions::UseColor, DefaultFormatter::DefaultTimeFormat,
         "", LogLevel::Fatal, false, "[ZV] [FATAL] [" + t + "] [Top.Cat] hello 5"},
        {"no colour option ignores the override", FormatOptions::None, DefaultFormatter::DefaultTimeFormat,
         "#ff1493ff", LogLevel::Fatal, false, "[ZV] [FATAL] [" + t + "] [Top.Cat] hello 5"},
        {"short level with colour", FormatOptions::UseColor | FormatOptions::ShortLogLevel,
         DefaultFormatter::DefaultTimeFormat, std::nullopt, LogLevel::Custom, false,
         "<color=#ffffffff>[ZV] [C] [" + t + "] [Top.Cat] hello 5</color>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogData r = Record(c.level, "hello {0}");
        r.args = {5};
        if (c.withException) {
            // Made from an exception_ptr without throwing. The formatter then sees the same stored
            // description that a log call would have put in the record.
            r.exception = Base::ExceptionInfo::From(std::make_exception_ptr(LoggingTestTypes::Boom("oops")));
        }
        EXPECT_EQ(EngineFormatter(c.options, c.timeFormat, c.colorize).Build(r), c.expected);
    }
}

TEST_F(LoggingTest, EveryLevelNameLongAndShort) {
    const std::vector<std::pair<LogLevel, std::string>> names = {
        {LogLevel::Off, "OFF"},     {LogLevel::Fatal, "FATAL"},   {LogLevel::Error, "ERROR"},
        {LogLevel::Warn, "WARN"},   {LogLevel::Info, "INFO"},     {LogLevel::Debug, "DEBUG"},
        {LogLevel::Trace, "TRACE"}, {LogLevel::Custom, "CUSTOM"}, {LogLevel::All, "ALL"},
    };
    // Time and category are hidden so that the level name is the sole part that varies between
    // lines.
    const DefaultFormatter longNames(FormatOptions::HideTime | FormatOptions::HideCategoryNames);
    const DefaultFormatter shortNames(FormatOptions::HideTime | FormatOptions::HideCategoryNames |
                                      FormatOptions::ShortLogLevel);
    for (const auto& [level, name] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(longNames.Build(Record(level, "m")), "[ZV] [" + name + "] m");
        // The short form is the first letter of the long one, so Error gives "[E]". It isn't
        // unique, since a formatter would have to be asked for more than one letter if two names
        // began alike.
        EXPECT_EQ(shortNames.Build(Record(level, "m")), "[ZV] [" + name.substr(0, 1) + "] m");
    }
}

TEST_F(LoggingTest, DefaultFormatterNeverColours) {
    // The record has no arguments, so the placeholder must survive here too, in line with calls
    // that pass none.
    LogData r = Record(LogLevel::Warn, "plain {0}");
    EXPECT_EQ(DefaultFormatter().Build(r), "[ZV] [WARN] [" + std::string(kTime) + "] [Top.Cat] plain {0}");
}

TEST_F(LoggingTest, EngineAppenderWritesExceptionsHandledManually) {
    // Passing this option alone also leaves out UseColor, which is why the expected line has no
    // colour tags.
    auto formatter = std::make_shared<EngineFormatter>(FormatOptions::HandleExceptionsManually);
    EngineAppender appender(formatter);
    EXPECT_EQ(appender.Formatter(), formatter);
    LogData r = Record(LogLevel::Error, "failed");
    r.exception = Base::ExceptionInfo::From(std::make_exception_ptr(LoggingTestTypes::Boom("inner")));
    appender.Write(r);
    auto entries = capture->Entries();
    // With manual handling the formatter leaves the exception out of the line, and the appender
    // writes it as a second entry. The order counts: first the message on its level's channel,
    // then the exception.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type, LogType::Error);
    EXPECT_EQ(entries[0].text, "[ZV] [ERROR] [" + std::string(kTime) + "] [Top.Cat] failed");
    EXPECT_EQ(entries[1].type, LogType::Exception);

    // The default formatter appends the exception to the line instead.
    capture->Clear();
    DefaultAppender().Write(r);
    entries = capture->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].text.find("failed (LoggingTestTypes.Boom:inner)</color>"), std::string::npos);
    auto options = DefaultAppender().Formatter();
    EXPECT_EQ(options->Options(), FormatOptions::UseColor);
    EXPECT_EQ(options->TimeFormat(), "{0:yyyy-MM-dd HH:mm:ss}");
    EXPECT_FALSE(options->Colorize());
    // The console appender's override is present but empty. By the rule in FormatterOptions that
    // switches colour off, unlike the absent override of the default appender just above.
    EXPECT_EQ(ConsoleAppender().Formatter()->Colorize(), std::string());
}

TEST_F(LoggingTest, AppenderArrayPassesRecordsInOrder) {
    std::vector<std::string> order;
    auto first = std::make_shared<RecordingAppender>("first", &order);
    auto second = std::make_shared<RecordingAppender>("second", &order);
    // The null between the two appenders must be passed over without stopping the walk, so
    // "second" is still reached.
    auto array =
        std::make_shared<AppenderArray>(std::vector<std::shared_ptr<IAppender>>{first, nullptr, second});
    // The members may format differently, so the array reports no formatter and the logger hands
    // it a record to pass on.
    EXPECT_EQ(array->Formatter(), nullptr);
    Logger& logger = Logger::Factory::Create("Array.User");
    logger.Appender(array);
    logger.Fatal("once");
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    // An array without members accepts a record and drops it.
    AppenderArray().Write(Record(LogLevel::Warn, "nobody"));
}

// The shorthands write their lines without packing a record; the text must be the one the
// record would give, whatever the arguments.
TEST_F(LoggingTest, CallsWriteTheTextTheirRecordWouldGive) {
    using LoggingTestTypes::Boom;
    Logger& logger = Logger::Factory::Create("Corvane.Calls.Text");
    const std::string longText(40000, 'a');
    // A typed null pointer to text, which takes a different overload path from the nullptr literal
    // tried in its own case.
    const char* noText = nullptr;
    const std::string owned = "owned";
    const Base::DateTime day{2023, 1, 2, 3, 4, 5, 6};
    // Describes the same log call twice: call runs the shorthand, while message and args rebuild
    // its record. Both must be edited together, or the comparison fails for the wrong reason.
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string message;
        std::vector<Base::Value> args;
    };
    // No expected lines are written out here; they come from the formatter. The cases cover what
    // the direct path could treat differently, such as number formats, alignment, doubled braces,
    // broken placeholders and a text long enough to make a buffer grow, followed by a short one
    // that must not show leftovers.
    const std::vector<Case> cases = {
        {"no arguments keeps placeholders", [&] { logger.Warn("keep {0}"); }, "keep {0}", {}},
        {"numbers",
         [&] { logger.Warn("{0} {1} {2} {3} {4}", -7, 42u, 1.5, 0.15f, 1e20); },
         "{0} {1} {2} {3} {4}",
         {-7, 42u, 1.5, 0.15f, 1e20}},
        {"number formats",
         [&] { logger.Warn("{0:D4} {1:X} {2:F3}", 12, 255, 2.0); },
         "{0:D4} {1:X} {2:F3}",
         {12, 255, 2.0}},
        {"bool and char",
         [&] { logger.Warn("{0}{1}{2}", true, 'x', false); },
         "{0}{1}{2}",
         {true, 'x', false}},
        {"texts",
         [&] { logger.Warn("{0}|{1}|{2}|{3}", "lit", owned, std::string_view("view"), noText); },
         "{0}|{1}|{2}|{3}",
         {"lit", owned, std::string_view("view"), noText}},
        {"null", [&] { logger.Warn("[{0}]", nullptr); }, "[{0}]", {nullptr}},
        {"enum and date",
         [&] { logger.Warn("{0} {1} {2:yyyy/MM}", LogLevel::Info, day, day); },
         "{0} {1} {2:yyyy/MM}",
         {LogLevel::Info, day, day}},
        {"alignment and braces",
         [&] { logger.Warn("{{{0,5}|{1,-4}}}", "ab", 7); },
         "{{{0,5}|{1,-4}}}",
         {"ab", 7}},
        {"malformed placeholders stay", [&] { logger.Warn("{3} {x} {0", 1); }, "{3} {x} {0", {1}},
        {"exception before the last argument",
         [&] { logger.Warn("{0} then {1}", Boom("m"), 3); },
         "{0} then {1}",
         {Boom("m"), 3}},
        {"text forms of classes",
         [&] { logger.Warn("{0}", LoggingTestTypes::Labelled{}); },
         "{0}",
         {LoggingTestTypes::Labelled{}}},
        {"a value as the last argument",
         [&] { logger.Warn("v={0}", Base::Value(5)); },
         "v={0}",
         {Base::Value(5)}},
        {"many arguments",
         [&] {
             // Two-digit indexes are used in reverse order, and {12} has no argument because
             // twelve values end at index 11. Both paths must treat that surplus placeholder
             // alike.
             logger.Warn("{11}{10}{9}{8}{7}{6}{5}{4}{3}{2}{1}{0}{12}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
         },
         "{11}{10}{9}{8}{7}{6}{5}{4}{3}{2}{1}{0}{12}",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"a long line", [&] { logger.Warn(longText + " {0}", longText); }, longText + " {0}", {longText}},
        {"a short line after the long one", [&] { logger.Warn("short {0}", 1); }, "short {0}", {1}},
    };
    // Built with its default settings, which have to agree with the appender the logger inherits
    // from Global, or every case would differ.
    const EngineFormatter formatter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        capture->Clear();
        c.call();
        LogData record = Record(LogLevel::Warn, c.message);
        record.args = c.args;
        // Replaces the "Top.Cat" that the helper fills in, since the line prints the full name of
        // the logger that was called.
        record.fullCategoryName = logger.FullCategoryName();
        const auto lines = capture->Lines(LogType::Warning);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], formatter.Build(record));
    }
    capture->Clear();
    logger.Warn("value {0} of {1}", 42, "name");
    // Anchors the comparison above to a fixed text. If the call and the formatter were wrong in
    // the same way, the cases would still agree, but this line would not.
    EXPECT_EQ(capture->Lines(LogType::Warning).at(0), std::string("<color=#ffff00ff>[ZV] [WARN] [") + kTime +
                                                          "] [Corvane.Calls.Text] value 42 of name</color>");
}

TEST_F(LoggingTest, TimeTextFollowsTheClockFromSecondToSecond) {
    std::int64_t now = kPinned;
    // Replaces the fixture's fixed clock with one that reads the local variable, so assigning to
    // now moves the time for the following calls.
    Base::Clock::SetOverride([&] { return now; });
    Logger& logger = Logger::Factory::Create("Stamp.Roll");
    struct Step {
        std::int64_t ms;
        const char* stamp;
    };
    // The steps look for time text that is reused too long: 999 ms stays within the second, 1000
    // ms leaves it, and one step goes backwards. At -1 ms the second must be rounded down: -1 /
    // 1000 cut towards zero would give 0 and print 1970-01-01 00:00:00 instead of 23:59:59 the day
    // before.
    const std::vector<Step> steps = {
        {kPinned, "2024-03-09 17:05:02"},
        {kPinned + 999, "2024-03-09 17:05:02"},
        {kPinned + 1000, "2024-03-09 17:05:03"},
        {1735689599999, "2024-12-31 23:59:59"},
        {1735689600000, "2025-01-01 00:00:00"},
        {kPinned, "2024-03-09 17:05:02"},  // the clock going back
        {-1, "1969-12-31 23:59:59"},
        {0, "1970-01-01 00:00:00"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.ms);
        now = step.ms;
        capture->Clear();
        // Two lines per step: the first meets a changed clock, the second the same second again,
        // once with arguments and once without. Both must show the same time.
        logger.Warn("tick {0}", 1);
        logger.Warn("tock");
        EXPECT_EQ(
            capture->Lines(LogType::Warning),
            (std::vector<std::string>{
                std::string("<color=#ffff00ff>[ZV] [WARN] [") + step.stamp + "] [Stamp.Roll] tick 1</color>",
                std::string("<color=#ffff00ff>[ZV] [WARN] [") + step.stamp + "] [Stamp.Roll] tock</color>"}));
    }
}

TEST_F(LoggingTest, EachTimeFormatKeepsItsOwnText) {
    // Starts 120 ms into the second, so that a format with milliseconds shows something the other
    // two don't.
    std::int64_t now = kPinned + 120;
    Base::Clock::SetOverride([&] { return now; });
    Logger& plain = Logger::Factory::Create("Stamp.Plain");
    Logger& fine = Logger::Factory::Create("Stamp.Fine");
    Logger& coarse = Logger::Factory::Create("Stamp.Coarse");
    fine.Appender(std::make_shared<EngineAppender>(
        std::make_shared<EngineFormatter>(FormatOptions::None, "{0:HH:mm:ss.fff}")));
    coarse.Appender(std::make_shared<EngineAppender>(
        std::make_shared<EngineFormatter>(FormatOptions::None, "{0:HH:mm}")));
    // The loggers take turns on one thread, so time text kept for one format would show up in
    // another's line if it were mixed up. In round 0 the fine logger prints .120 and .125, in
    // round 1 .130 and .135, while the other two stay unchanged.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        capture->Clear();
        plain.Warn("p");
        fine.Warn("f");
        coarse.Warn("c");
        now += 5;  // within the same second
        fine.Warn("f");
        plain.Warn("p");
        EXPECT_EQ(capture->Lines(LogType::Warning),
                  (std::vector<std::string>{
                      "<color=#ffff00ff>[ZV] [WARN] [2024-03-09 17:05:02] [Stamp.Plain] p</color>",
                      "[ZV] [WARN] [17:05:02." + std::to_string(120 + round * 10) + "] [Stamp.Fine] f",
                      "[ZV] [WARN] [17:05] [Stamp.Coarse] c",
                      "[ZV] [WARN] [17:05:02." + std::to_string(125 + round * 10) + "] [Stamp.Fine] f",
                      "<color=#ffff00ff>[ZV] [WARN] [2024-03-09 17:05:02] [Stamp.Plain] p</color>",
                  }));
        now += 5;
    }
}

// A formatter of its own, even one derived from the default one, builds every line itself.
TEST_F(LoggingTest, DerivedFormatterBuildsItsOwnLines) {
    class Shouting : public DefaultFormatter {
    public:
        std::string Build(const LogData& record) const override {
            // Upper-casing touches the finished line, so the category and the arguments change
            // too, while the digits of the time don't. The added "!" shows that this method ran
            // even for the message without arguments.
            return Base::ToUpperAscii(DefaultFormatter::Build(record)) + "!";
        }
    };
    Logger& logger = Logger::Factory::Create("Own.Format");
    logger.Appender(std::make_shared<EngineAppender>(std::make_shared<Shouting>()));
    logger.Warn("quiet {0}", "words");
    logger.Warn("no args");
    EXPECT_EQ(capture->Lines(LogType::Warning),
              (std::vector<std::string>{std::string("[ZV] [WARN] [") + kTime + "] [OWN.FORMAT] QUIET WORDS!",
                                        std::string("[ZV] [WARN] [") + kTime + "] [OWN.FORMAT] NO ARGS!"}));
}

TEST_F(LoggingTest, ArgumentThatLogsWhileTheLineIsBuilt) {
    Logger& logger = Logger::Factory::Create("Nested.Lines");
    // The inner line is complete before the outer one, because it is written while {0} is being
    // turned into text. The outer line must then continue with its own beginning intact.
    logger.Warn("outer {0} {1}", LoggingTestTypes::Chatty{&logger}, 2);
    // A further call shows that the nesting left no stray text or state behind for later lines.
    logger.Warn("after {0}", 3);
    const std::string head = std::string("<color=#ffff00ff>[ZV] [WARN] [") + kTime + "] [Nested.Lines] ";
    EXPECT_EQ(capture->Lines(LogType::Warning),
              (std::vector<std::string>{head + "inner 1</color>", head + "outer chatty 2</color>",
                                        head + "after 3</color>"}));
}

TEST_F(LoggingTest, LinesWrittenWhileTheThreadEnds) {
    Logger& logger = Logger::Factory::Create("Thread.End");
    // Thread-local objects are destroyed in reverse order of creation. Making late before the
    // first log call therefore lets its destructor log when buffers created by that call are
    // already gone. The join waits for those destructors, so both lines are there to be read.
    std::thread([&] {
        // Made before the thread's first line, so it is destroyed after the logging's own
        // per-thread buffers.
        thread_local LoggingTestTypes::LogsWhenTheThreadEnds late;
        late.logger = &logger;
        logger.Warn("the thread starts with {0}", 1);
    }).join();
    const std::string head =
        std::string("<color=#ffff00ff>[ZV] [WARN] [") + kTime + "] [Thread.End] the thread ";
    EXPECT_EQ(capture->Lines(LogType::Warning),
              (std::vector<std::string>{head + "starts with 1</color>",
                                        head + "ends with " + std::string(40, 'z') + "</color>"}));
}

TEST_F(LoggingTest, LinesFromSeveralThreadsStayWhole) {
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    std::vector<Logger*> loggers;
    // The loggers are created before any thread starts, so the threads compete in writing lines
    // and not in building the tree.
    for (int t = 0; t < kThreads; ++t) {
        loggers.push_back(&Logger::Factory::Create("Threads.T" + std::to_string(t)));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) {
                // The number of x's is the thread index plus one, so thread 2 writes "xxx". Pieces
                // of lines from different threads joined together would match no expected text.
                loggers[static_cast<std::size_t>(t)]->Warn("line {0} of {1}", i, std::string(t + 1, 'x'));
            }
        });
    }
    for (auto& thread : threads) {
        // Reading the capture has to wait until every writer is finished, or lines could still be
        // missing.
        thread.join();
    }
    // The order between threads isn't fixed, so the lines are compared as a sorted collection. A
    // multiset also keeps duplicates, so a line written twice fails just like a lost one among the
    // 4 * 300 = 1200.
    std::multiset<std::string> expected;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kLines; ++i) {
            expected.insert(std::string("<color=#ffff00ff>[ZV] [WARN] [") + kTime + "] [Threads.T" +
                            std::to_string(t) + "] line " + std::to_string(i) + " of " +
                            std::string(static_cast<std::size_t>(t) + 1, 'x') + "</color>");
        }
    }
    const auto lines = capture->Lines(LogType::Warning);
    EXPECT_EQ(std::multiset<std::string>(lines.begin(), lines.end()), expected);
}

}  // namespace
