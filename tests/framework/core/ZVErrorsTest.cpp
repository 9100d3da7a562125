/*
 * Pins down the exact texts and codes produced by ZVExceptionHelper, ZVException, ZVError and
 * ZVErrorRepository. A message is built from a code in one of three ways: from the repository's
 * text plus a source type, from the caller's own text, or from a caught exception. CreateException
 * has to carry the same text that CreateErrorMessage returns. The repository is shared state that
 * a first lookup starts, so order matters between starting, registering and looking up.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Reset.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Exceptions/ZVCoreErrors.h"
#include "framework/core/Exceptions/ZVErrorRepository.h"
#include "framework/core/Exceptions/ZVExceptionHelper.h"
#include "tests/support/TestSupport.h"

namespace ErrorsTestTypes {
class Source {};
// The expected texts spell this type as ErrorsTestTypes.Failure, with a dot for the scope, so
// renaming it or moving it to another namespace changes them.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
}  // namespace ErrorsTestTypes

namespace {

using namespace Corvane::Framework::Core::Exceptions;
using Base::Value;

// LookupStartsTheRepository asserts that the repository is not started on entry, so state left
// behind by an earlier test would break it.
class ZVErrorsTest : public TestSupport::SingletonTest {};

// One row for the overloads that take a source type; the expected text is checked against both the
// message and the exception.
struct SourceCase {
    const char* name;
    int code;
    const std::type_info* source;  // nullptr: no source given
    std::vector<Value> args;
    std::string expected;
};

TEST_F(ZVErrorsTest, MessageBySourceType) {
    // A registered code gives its text followed by the source, while an unregistered one gives
    // only [message_not_defined] and drops source and args. For 60400001 with {"boom"}, the {0} in
    // the text becomes boom; with no args a placeholder stays as it is. A missing source is
    // written as undefined_source.
    const std::vector<SourceCase> cases = {
        {"unregistered code ignores source and args",
         ZVCoreErrors::ServiceCircularDependencyError,
         &typeid(ErrorsTestTypes::Source),
         {"x", 1},
         "[60400015] [message_not_defined]"},
        {"unregistered code without source", 99000001, nullptr, {}, "[99000001] [message_not_defined]"},
        {"source and no args keeps the placeholder",
         ZVCoreErrors::SdkNotConfiguredProperlyToRun,
         &typeid(ErrorsTestTypes::Source),
         {},
         "[60400005] Service SDK \"{0}\" is not properly configured. Breaking the service initialization. "
         "[source:ErrorsTestTypes.Source]"},
        {"source and an argument",
         ZVCoreErrors::SdkNotConfiguredProperlyToRun,
         &typeid(ErrorsTestTypes::Source),
         {"ErrorsTestTypes.Source"},
         "[60400005] Service SDK \"ErrorsTestTypes.Source\" is not properly configured. Breaking the service "
         "initialization. [source:ErrorsTestTypes.Source]"},
        {"no source",
         ZVCoreErrors::GenericException,
         nullptr,
         {"boom"},
         "[60400001] An error occured! Details: boom [source:undefined_source]"},
        {"text without placeholder and extra args",
         ZVCoreErrors::ServiceInternalError,
         nullptr,
         {"unused"},
         "[60400013] An internal error occured in the service execution. [source:undefined_source]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The overloads take either a type_info or nullptr, so the pointer is dereferenced only
        // when the row has one.
        std::string message = c.source ? ZVExceptionHelper::CreateErrorMessage(c.code, *c.source, c.args)
                                       : ZVExceptionHelper::CreateErrorMessage(c.code, nullptr, c.args);
        EXPECT_EQ(message, c.expected);
        ZVException e = c.source ? ZVExceptionHelper::CreateException(c.code, *c.source, c.args)
                                 : ZVExceptionHelper::CreateException(c.code, nullptr, c.args);
        EXPECT_EQ(e.ErrorCode(), c.code);
        EXPECT_EQ(std::string(e.what()), c.expected);
        // Nothing caught was passed in, so there is no root to keep.
        EXPECT_FALSE(e.RootException());
    }
}

TEST_F(ZVErrorsTest, ContextKeyErrorNamesTheContextClass) {
    using Corvane::Framework::Core::Context::Context;
    ZVException e = ZVExceptionHelper::CreateException(ZVCoreErrors::ParametersNullOrCannotBeValidated,
                                                       typeid(Context), {"contextKey is null or empty"});
    EXPECT_STREQ(e.what(),
                 "[60400007] Cannot validate parameters passed. Details: contextKey is null or empty "
                 "[source:Corvane.Framework.Core.Context.Context]");
}

struct MessageCase {
    const char* name;
    std::string message;
    // An absent list and an empty one are different inputs: with an empty message the first adds
    // nothing, the second adds [args:].
    std::optional<std::vector<Value>> args;
    std::string expected;
};

TEST_F(ZVErrorsTest, MessageByText) {
    // The argument list is spelled out only when the message is empty; otherwise the arguments
    // just fill placeholders. "value {0} of {1}" with 42 and "name" becomes "value 42 of name",
    // with no [args:...] after it.
    const std::vector<MessageCase> cases = {
        {"empty message lists the args", "", std::vector<Value>{"a", "b"},
         "[60400016] [message_not_defined] [args:a, b]"},
        {"empty message, empty args", "", std::vector<Value>{}, "[60400016] [message_not_defined] [args:]"},
        {"empty message, null args", "", std::nullopt, "[60400016] [message_not_defined]"},
        {"filled from args", "value {0} of {1}", std::vector<Value>{42, "name"},
         "[60400016] value 42 of name"},
        {"null args keep the message", "value {0}", std::nullopt, "[60400016] value {0}"},
        {"empty args count as present", "value {0}", std::vector<Value>{}, "[60400016] value {0}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            ZVExceptionHelper::CreateErrorMessage(ZVCoreErrors::ServiceDeclarationError, c.message, c.args),
            c.expected);
        EXPECT_STREQ(
            ZVExceptionHelper::CreateException(ZVCoreErrors::ServiceDeclarationError, c.message, c.args)
                .what(),
            c.expected.c_str());
    }
}

TEST_F(ZVErrorsTest, BracedArgumentsArePresent) {
    constexpr int code = ZVCoreErrors::ServiceDeclarationError;
    // A bare {} could also initialise an empty optional, which would lose the [args:] part. The
    // overloads must resolve it to an empty list that counts as present.
    EXPECT_EQ(ZVExceptionHelper::CreateErrorMessage(code, "", {}),
              "[60400016] [message_not_defined] [args:]");
    EXPECT_EQ(ZVExceptionHelper::CreateErrorMessage(code, "", {"a", "b"}),
              "[60400016] [message_not_defined] [args:a, b]");
    EXPECT_STREQ(ZVExceptionHelper::CreateException(code, "n={0}", {3}).what(), "[60400016] n=3");
    EXPECT_STREQ(ZVExceptionHelper::CreateException(ZVCoreErrors::GenericException, nullptr, {"x"}).what(),
                 "[60400001] An error occured! Details: x [source:undefined_source]");
    Base::ExceptionInfo info =
        Base::ExceptionInfo::From(std::make_exception_ptr(ErrorsTestTypes::Failure("f")));
    // The two spaces come from the one after the code and the one that starts the argument list,
    // with the empty message between them.
    EXPECT_EQ(ZVExceptionHelper::CreateErrorMessage(code, info, {}),
              "[60400016]  [args:], ErrorsTestTypes.Failure: f");
}

TEST_F(ZVErrorsTest, MessageByTextDoesNotConsultTheRepository) {
    // This code has a registered text of its own, yet the caller's text is used and no source is
    // added.
    EXPECT_EQ(ZVExceptionHelper::CreateErrorMessage(ZVCoreErrors::GenericException, std::string("own text")),
              "[60400001] own text");
}

TEST_F(ZVErrorsTest, MessageByExceptionKeepsTheRootException) {
    try {
        throw ErrorsTestTypes::Failure("disk full");
    } catch (const std::exception& caught) {
        Base::ExceptionInfo info = Base::ExceptionInfo::From(std::current_exception());
        // With neither message nor args, the ", type: text" part follows the code directly, which
        // leaves a space before the comma.
        EXPECT_EQ(ZVExceptionHelper::CreateErrorMessage(ZVCoreErrors::HttpAdapterException, info),
                  "[60400012] , ErrorsTestTypes.Failure: disk full");
        EXPECT_EQ(ZVExceptionHelper::CreateErrorMessage(ZVCoreErrors::HttpAdapterException, info,
                                                        std::vector<Value>{1, "x"}),
                  "[60400012]  [args:1, x], ErrorsTestTypes.Failure: disk full");

        // All three ways of passing the exception must give the same result. The loop has to stay
        // inside the handler, because std::current_exception() is null once no exception is being
        // handled.
        for (const ZVException& e :
             {ZVExceptionHelper::CreateException(ZVCoreErrors::HttpAdapterException, info),
              ZVExceptionHelper::CreateException(ZVCoreErrors::HttpAdapterException, caught),
              ZVExceptionHelper::CreateException(ZVCoreErrors::HttpAdapterException,
                                                 std::current_exception())}) {
            EXPECT_STREQ(e.what(), "[60400012] , ErrorsTestTypes.Failure: disk full");
            ASSERT_TRUE(e.RootException());
            // Rethrowing shows that the concrete type survived. An exception copied from the
            // std::exception reference would be sliced and fail here, even if its text matched.
            EXPECT_THROW(std::rethrow_exception(e.RootException()), ErrorsTestTypes::Failure);
        }
    }
}

TEST_F(ZVErrorsTest, ArrayToString) {
    // The leading space is part of the result, so it can be appended straight to a message, and an
    // absent list adds nothing at all. A default Value prints as empty text, hence the trailing ",
    // " in the last case.
    EXPECT_EQ(ZVExceptionHelper::ArrayToString(std::nullopt), "");
    EXPECT_EQ(ZVExceptionHelper::ArrayToString(std::vector<Value>{}), " [args:]");
    EXPECT_EQ(ZVExceptionHelper::ArrayToString(std::vector<Value>{1, "a", true, Value()}),
              " [args:1, a, True, ]");
}

TEST_F(ZVErrorsTest, ErrorRecordAndException) {
    // Building from a code and a message leaves the sub-code at 0 and both detail and root unset,
    // which the JSON shows as null.
    ZVException fromParts(7, "broken");
    EXPECT_EQ(fromParts.Error().ErrorCode, 7);
    EXPECT_EQ(fromParts.Error().SubErrorCode, 0);
    EXPECT_EQ(fromParts.Error().ErrorMessage, "broken");
    EXPECT_FALSE(fromParts.Error().DetailMessage);
    EXPECT_EQ(
        fromParts.Error().ToString(),
        R"({"ErrorCode":7,"SubErrorCode":0,"ErrorMessage":"broken","DetailMessage":null,"RootException":null})");

    ZVError error{5, 2, "with \"quotes\"", "detail",
                  std::make_exception_ptr(ErrorsTestTypes::Failure("root"))};
    ZVException fromError(error);
    EXPECT_STREQ(fromError.what(), "with \"quotes\"");
    EXPECT_EQ(fromError.ErrorCode(), 5);
    EXPECT_EQ(fromError.Error().SubErrorCode, 2);
    // Two exception_ptr values are equal only when they refer to the same exception object, so the
    // root must be shared, not recreated.
    EXPECT_EQ(fromError.RootException(), error.RootException);
    // Comparing the JSON covers all five fields at once, including the escaped quotes and the root
    // written as type and text.
    EXPECT_EQ(ZVErrorExtensions::Clone(error).ToString(),
              R"({"ErrorCode":5,"SubErrorCode":2,"ErrorMessage":"with \"quotes\"","DetailMessage":"detail",)"
              R"("RootException":"ErrorsTestTypes.Failure: root"})");
}

TEST_F(ZVErrorsTest, CoreTextsInTableOrder) {
    const auto& map = ZVCoreErrors::ErrorMessageMap();
    std::vector<int> codes = map.keys();
    // The list jumps from 60400013 to 60400017. The codes between have no text in this table,
    // which is why a lookup of ServiceCircularDependencyError (60400015) finds nothing.
    std::vector<int> expected = {60400001, 60400002, 60400003, 60400004, 60400005, 60400006,
                                 60400007, 60400008, 60400009, 60400010, 60400011, 60400012,
                                 60400013, 60400017, 60400018, 60400019};
    EXPECT_EQ(codes, expected);
}

TEST_F(ZVErrorsTest, LookupStartsTheRepository) {
    // Must stay ahead of the first lookup, since GetErrorMessage starts the repository as a side
    // effect.
    EXPECT_FALSE(ZVErrorRepository::IsStarted());
    EXPECT_EQ(ZVErrorRepository::GetErrorMessage(ZVCoreErrors::ResponseNullOrCannotBeValidated),
              "Cannot validate response received.");
    EXPECT_TRUE(ZVErrorRepository::IsStarted());
    EXPECT_EQ(ZVErrorRepository::GetErrorMessage(ZVCoreErrors::ServiceCircularDependencyError), std::nullopt);
}

TEST_F(ZVErrorsTest, LookupWithArguments) {
    EXPECT_EQ(ZVErrorRepository::GetErrorMessage(ZVCoreErrors::GenericException, {"x"}),
              "An error occured! Details: x");
    EXPECT_EQ(ZVErrorRepository::FormatErrorMessage(ZVCoreErrors::GenericException, {"x"}),
              "An error occured! Details: x");
    // An empty argument list leaves {0} in the text rather than replacing it with nothing.
    EXPECT_EQ(ZVErrorRepository::FormatErrorMessage(ZVCoreErrors::GenericException, {}),
              "An error occured! Details: {0}");
    EXPECT_EQ(ZVErrorRepository::FormatErrorMessage(12345, {"x"}), std::nullopt);
}

TEST_F(ZVErrorsTest, CodesRegisteredBeforeStartAreLost) {
    // Accepted without an exception, but Start() then discards it. Custom codes last only when
    // registered after the repository has started.
    ZVErrorRepository::RegisterError(70000001, "early");
    ZVErrorRepository::Start();
    EXPECT_EQ(ZVErrorRepository::GetErrorMessage(70000001), std::nullopt);

    ZVErrorRepository::RegisterError(70000001, "late");
    ZVErrorRepository::Start();  // already started: keeps the registration
    EXPECT_EQ(ZVErrorRepository::GetErrorMessage(70000001), "late");

    // Drops the custom code; the next lookup finds the core texts again without an explicit
    // Start().
    ZVErrorRepository::Reset();
    EXPECT_EQ(ZVErrorRepository::GetErrorMessage(70000001), std::nullopt);
    EXPECT_EQ(ZVErrorRepository::GetErrorMessage(ZVCoreErrors::JsonParseError),
              "Error trying to parse JSON data");
}

TEST_F(ZVErrorsTest, RegistrationFailures) {
    const std::string invalid =
        "[60400014] Cannot register error to repository. Reason: Invalid parameters...";
    const std::string twice =
        "[60400014] Cannot register error to repository. Reason: Error code already registered...";
    struct Case {
        int code;
        std::string text;
        bool started;
        std::string expected;
    };
    // Zero, negative codes and empty texts are rejected as invalid parameters. A code that is
    // already taken is rejected even when the new text differs, as with 60400001 and "again".
    const std::vector<Case> cases = {
        {0, "x", true, invalid},       {-5, "x", true, invalid},         {70000001, "", true, invalid},
        {60400014, "x", false, twice},  // the registration error's own code, even on an empty repository
        {60400014, "x", true, twice},  {60400001, "again", true, twice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Each row needs a fresh repository; without this, the row with started false would
        // inherit the started state of the row before it.
        Base::ResetAllSingletons();
        if (c.started) {
            ZVErrorRepository::Start();
        }
        try {
            ZVErrorRepository::RegisterError(c.code, c.text);
            // Reached only when RegisterError returns normally; without it a missing exception
            // would let the row pass.
            ADD_FAILURE() << "no exception";
        } catch (const ZVException& e) {
            EXPECT_EQ(e.ErrorCode(), ZVCoreErrors::ErrorRepositoryCannotRegister);
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

TEST_F(ZVErrorsTest, MapRegistrationStopsAtTheFirstFailure) {
    ZVErrorRepository::Start();
    Base::OrderedMap<int, std::string> empty;
    // An empty map is an error, not a registration that does nothing.
    EXPECT_THROW(ZVErrorRepository::RegisterError(empty), ZVException);

    // Entries are registered one at a time in map order, with no rollback. 70000001 is stored,
    // 60400001 throws because it is taken, and 70000002 is never reached, so a caller that catches
    // the exception is left with part of its map registered.
    Base::OrderedMap<int, std::string> map = {{70000001, "first"}, {60400001, "taken"}, {70000002, "never"}};
    EXPECT_THROW(ZVErrorRepository::RegisterError(map), ZVException);
    EXPECT_EQ(ZVErrorRepository::GetErrorMessage(70000001), "first");
    EXPECT_EQ(ZVErrorRepository::GetErrorMessage(70000002), std::nullopt);
    // The failed attempt must not overwrite the text already held for the code.
    EXPECT_EQ(ZVErrorRepository::GetErrorMessage(60400001), "An error occured! Details: {0}");

    // A second service instance registering the same map fails.
    Base::OrderedMap<int, std::string> serviceMap = {{71000001, "a"}, {71000002, "b"}};
    ZVErrorRepository::RegisterError(serviceMap);
    EXPECT_THROW(ZVErrorRepository::RegisterError(serviceMap), ZVException);
}

}  // namespace
