/*
 * Checks that log lines carry the name of the class they were written from, and which levels are
 * written at all. Small types and a free function act as callers, since the expected name depends
 * on where the call stands. A capture installed for each test collects the output, which is then
 * compared by level. The parsing of function signatures is also tested alone, on fixed strings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "framework/core/Logging/Dbg.h"
#include "framework/core/Logging/StringLoggingExtensions.h"
#include "tests/support/TestSupport.h"

namespace DbgTestTypes {
struct BoardView {
    std::string Where() { return Dbg::CurrentClass(); }
    std::string FromLambda() {
        // The call stands in the lambda's own call operator, yet the class around it must be
        // named.
        auto inner = [] { return Dbg::CurrentClass(); };
        return inner();
    }
    void Report() {
        Dbg::Log("plain");
        Dbg::Log("tinted", "ff0000");
        Dbg::LogWarning("careful");
        Dbg::LogError("broken {0}");
    }
};
// The template argument must not reach the tag: Pool<int> is reported as [Pool].
template <class T>
struct Pool {
    std::string Where() const { return Dbg::CurrentClass(); }
};
}  // namespace DbgTestTypes

// Belongs to no class, so it brings out the [NoClass] fallback.
std::string FreeFunctionWhere() {
    return Dbg::CurrentClass();
}

namespace {

using Engine::LogType;

class DbgTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        scopedCapture = std::make_unique<Engine::ScopedLogCapture>();
    }
    void TearDown() override {
        // The capture ends before the base class tears down, in reverse order of SetUp.
        scopedCapture.reset();
        SingletonTest::TearDown();
    }
    Engine::CapturingLogSink& Sink() { return scopedCapture->Sink(); }
    std::unique_ptr<Engine::ScopedLogCapture> scopedCapture;
};

TEST_F(DbgTest, ClassOfCompilerSignatures) {
    struct Case {
        const char* signature;
        const char* cls;
    };
    // The class is the name just before the function's own, without namespaces or template
    // arguments. Return types, parameters and the "[with T = int]" suffix contain the same
    // separators and must not mislead the search, nor must operator() and operator<. Without a
    // class the result is empty; the [NoClass] tag belongs to CurrentClass.
    const std::vector<Case> cases = {
        {"void Foo::Bar()", "Foo"},
        {"int main()", ""},
        {"void Func(int)", ""},
        {"virtual void Ns::Inner::Foo::Bar(int) const", "Foo"},
        {"std::__cxx11::basic_string<char> Ns::Foo<int>::Bar(std::vector<int>) [with T = int]", "Foo"},
        {"Ns::Foo::Foo()", "Foo"},
        {"Ns::Foo::Bar()::<lambda()>", "Foo"},
        {"bool Foo::operator()(int)", "Foo"},
        {"bool Foo::operator<(const Foo&) const", "Foo"},
        {"Foo& Foo::operator<<(int)", "Foo"},
        {"void {anonymous}::Helper::Run(std::map<int, int>)", "Helper"},
        {"", ""},
        {"garbage", ""},
        {"(((", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signature);
        EXPECT_EQ(Dbg::ClassOfFunction(c.signature), c.cls);
    }
}

TEST_F(DbgTest, CurrentClassNamesTheCaller) {
    DbgTestTypes::BoardView view;
    EXPECT_EQ(view.Where(), "[BoardView]");
    EXPECT_EQ(view.FromLambda(), "[BoardView]");
    EXPECT_EQ(DbgTestTypes::Pool<int>().Where(), "[Pool]");
    EXPECT_EQ(FreeFunctionWhere(), "[NoClass]");
}

TEST_F(DbgTest, PlainLinesOnlyWhenSwitchedOn) {
    DbgTestTypes::BoardView view;
    view.Report();
    // Report also wrote two plain lines, which are dropped while isLoggable is off; warnings and
    // errors pass regardless. The "{0}" comes out unchanged, so messages are not treated as format
    // strings.
    EXPECT_EQ(Sink().Count(LogType::Log), 0u);
    EXPECT_EQ(Sink().Lines(LogType::Warning), std::vector<std::string>{"[BoardView] : careful"});
    EXPECT_EQ(Sink().Lines(LogType::Error), std::vector<std::string>{"[BoardView] : broken {0}"});

    Sink().Clear();
    Dbg::isLoggable = true;
    view.Report();
    // The uncoloured line ends in " :", the coloured one does not. The "#" is added on the way, as
    // the caller passed "ff0000" alone.
    EXPECT_EQ(
        Sink().Lines(LogType::Log),
        (std::vector<std::string>{"[BoardView] : plain :", "<color=#ff0000>[BoardView] : tinted</color>"}));
}

TEST_F(DbgTest, Markup) {
    EXPECT_EQ(StringLoggingExtensions::Colored("m {0}", "00ff00"), "<color=#00ff00>m {0}</color>");
    EXPECT_EQ(StringLoggingExtensions::Sized("m", 14), "<size=14>m</size>");
    EXPECT_EQ(StringLoggingExtensions::Bold("m"), "<b>m</b>");
    EXPECT_EQ(StringLoggingExtensions::Italics("m"), "<i>m</i>");
}

}  // namespace
