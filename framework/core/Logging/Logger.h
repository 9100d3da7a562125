#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "base/Format.h"
#include "base/OrderedMap.h"
#include "base/TypeName.h"
#include "base/Value.h"
#include "framework/core/Logging/IAppender.h"
#include "framework/core/Logging/LogLevel.h"

namespace Corvane::Framework::Logging {

// A named logger in the process-wide tree. Loggers are created through Logger::Factory and live
// for the whole process: references stay valid and the tree is never pruned. A logger without a
// level of its own takes its parent's; a top-level logger has Warn and a DefaultAppender.
class Logger {
public:
    static constexpr LogLevel DefaultLogLevel = LogLevel::Warn;
    static constexpr const char* GlobalName = "Global";

    class Factory {
    public:
        // The logger of a type's full dotted name, under Global.
        static Logger& Create(const std::type_info& type);
        template <class T>
        static Logger& Create() {
            return Create(std::string_view(Base::TypeName<T>()));
        }
        // A dotted name under Global.
        static Logger& Create(std::string_view name);
        // Walks the dotted name below parent (the top-level map when parent is null), creating
        // the loggers that are missing. Throws std::invalid_argument for an empty sub-category
        // ("a." or "a..b"); a leading dot is part of the name (".a" is one category).
        static Logger& Create(std::string_view name, Logger* parent);
        // A new top-level logger entered in no map.
        static Logger& Detached(std::string_view name);
    };

    // The root logger "Global".
    static Logger& Global();

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    const std::string& Category() const { return category_; }
    const std::string& FullCategoryName() const { return fullCategoryName_; }
    Logger* Parent() const { return parent_; }
    const Base::OrderedMap<std::string, Logger*>& Children() const { return children_; }

    // Own level, else the nearest ancestor's, else Warn.
    LogLevel Level() const {
        std::uint64_t cached = levelCache_.load(std::memory_order_relaxed);
        if ((cached >> 32) == levelGeneration_.load(std::memory_order_relaxed)) {
            return static_cast<LogLevel>(static_cast<std::int32_t>(cached & 0xffffffffu));
        }
        return ResolveLevel();
    }
    void Level(LogLevel level);
    const std::optional<LogLevel>& OwnLevel() const { return logLevel_; }

    // Own appender, else the nearest ancestor's.
    std::shared_ptr<IAppender> Appender() const;
    void Appender(std::shared_ptr<IAppender> appender);

    [[nodiscard]] bool IsLoggable(LogLevel level) const {
        return level != LogLevel::Off && level != LogLevel::All &&
               static_cast<std::int32_t>(level) <= static_cast<std::int32_t>(Level());
    }

    // When the last argument is an exception it is taken out as the record's exception.
    void Log(LogLevel level, std::string_view message, std::vector<Base::Value> args);

    template <class... A>
    void Fatal(std::string_view message, const A&... args) {
        LogIf(LogLevel::Fatal, message, args...);
    }
    template <class... A>
    void Error(std::string_view message, const A&... args) {
        LogIf(LogLevel::Error, message, args...);
    }
    template <class... A>
    void Warn(std::string_view message, const A&... args) {
        LogIf(LogLevel::Warn, message, args...);
    }
    template <class... A>
    void Info(std::string_view message, const A&... args) {
        LogIf(LogLevel::Info, message, args...);
    }
    template <class... A>
    void Debug(std::string_view message, const A&... args) {
        LogIf(LogLevel::Debug, message, args...);
    }
    template <class... A>
    void Trace(std::string_view message, const A&... args) {
        LogIf(LogLevel::Trace, message, args...);
    }
    template <class... A>
    void Custom(std::string_view message, const A&... args) {
        LogIf(LogLevel::Custom, message, args...);
    }

private:
    friend struct LoggerTree;
    Logger(std::string category, Logger* parent);

    // Whether an argument of the type may be the exception of the call: such a last argument
    // is taken out, so the call needs a record.
    template <class T, class D = std::decay_t<T>>
    static constexpr bool MayBeException =
        std::is_base_of_v<std::exception, D> || std::is_same_v<D, std::exception_ptr> ||
        std::is_same_v<D, Base::ExceptionInfo> || std::is_same_v<D, Base::Value>;

    template <class... A>
    void LogIf(LogLevel level, std::string_view message, const A&... args) {
        if (!IsLoggable(level)) {
            return;
        }
        if constexpr (sizeof...(A) == 0) {
            if (!WriteCall(level, message, {})) {
                Write(level, message, {});
            }
        } else if constexpr (!MayBeException<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>) {
            const Base::FormatArg formatArgs[] = {Base::FormatArg(args)...};
            if (!WriteCall(level, message, formatArgs)) {
                Write(level, message, std::vector<Base::Value>{Base::Value(args)...});
            }
        } else {
            Write(level, message, std::vector<Base::Value>{Base::Value(args)...});
        }
    }
    // Log without the level check.
    void Write(LogLevel level, std::string_view message, std::vector<Base::Value> args);
    // The same without a record, when the appender can write calls; false when it cannot.
    [[nodiscard]] bool WriteCall(LogLevel level, std::string_view message,
                                 std::span<const Base::FormatArg> args);
    LogLevel ResolveLevel() const;
    IAppender* FindAppender() const;
    void RestoreDefaults();

    Logger* parent_;
    std::string category_;
    Base::OrderedMap<std::string, Logger*> children_;
    std::string fullCategoryName_;
    std::shared_ptr<IAppender> appender_;
    std::optional<LogLevel> logLevel_;

    // Effective level cached with the generation it was resolved at; any level change anywhere
    // in the tree moves the generation on.
    mutable std::atomic<std::uint64_t> levelCache_{0};
    static inline std::atomic<std::uint32_t> levelGeneration_{1};
};

}  // namespace Corvane::Framework::Logging
