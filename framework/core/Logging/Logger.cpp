/*
 * Keeps the process-wide tree of loggers and sends each log line to the nearest appender. Dotted
 * names are walked one part at a time under the tree's mutex, and missing loggers are made on the
 * way. Levels and appenders are looked up from a logger towards its root, so an unset one is
 * inherited. A line is first offered to the appender as a borrowed call where its arguments allow
 * it, and packed into a record otherwise.
 */
#include "framework/core/Logging/Logger.h"

#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "base/DateTime.h"
#include "base/Reset.h"
#include "framework/core/Logging/EngineAppender.h"
#include "framework/core/Logging/LogData.h"

namespace Corvane::Framework::Logging {

// Owns every logger ever made and the map of top-level loggers.
struct LoggerTree {
    std::recursive_mutex mutex;
    // The only owner of the loggers; the maps, parent links and handed-out references are plain
    // pointers into it, so nothing may be removed.
    std::deque<std::unique_ptr<Logger>> all;
    Base::OrderedMap<std::string, Logger*> loggers;
    Logger* global = nullptr;

    static LoggerTree& Instance() {
        static LoggerTree* tree = [] {
            auto* t = new LoggerTree();  // never destroyed: loggers outlive every static
            // The callback calls Instance() again, so it must not run before this initialiser has
            // finished.
            Base::RegisterReset("Corvane.Framework.Logging.Logger", [] { Instance().RestoreDefaults(); });
            return t;
        }();
        return *tree;
    }

    Logger& Make(std::string category, Logger* parent) {
        // The constructor is private and open to this friend only, which rules out
        // std::make_unique.
        all.push_back(std::unique_ptr<Logger>(new Logger(std::move(category), parent)));
        return *all.back();
    }

    // Finds or enters the logger named category in the parent's children (the top-level map
    // without a parent).
    Logger& Child(std::string_view category, Logger* parent) {
        auto& map = parent ? parent->children_ : loggers;
        std::string key(category);
        if (Logger** found = map.get(key)) {
            return **found;
        }
        Logger& made = Make(key, parent);
        map.insert(key, &made);
        return made;
    }

    // Covers detached loggers too, since they are also in all. Loggers and their places in the
    // tree remain; moving the generation on once makes every cached level stale.
    void RestoreDefaults() {
        std::lock_guard lock(mutex);
        for (auto& logger : all) {
            logger->RestoreDefaults();
        }
        Logger::levelGeneration_.fetch_add(1, std::memory_order_relaxed);
    }
};

Logger::Logger(std::string category, Logger* parent) : parent_(parent), category_(std::move(category)) {
    if (parent_) {
        // Global is left out of full names: "App" under Global is just "App", and its child "Net"
        // becomes "App.Net".
        if (parent_ == LoggerTree::Instance().global || parent_->fullCategoryName_.empty()) {
            fullCategoryName_ = category_;
        } else {
            fullCategoryName_ = parent_->fullCategoryName_ + "." + category_;
        }
    } else {
        fullCategoryName_ = category_;
    }
    RestoreDefaults();
}

// Doesn't move the level generation on. A new logger needs no such step, because its cache starts
// at generation 0 and the counter at 1; a reset does it once for all loggers.
void Logger::RestoreDefaults() {
    if (parent_) {
        logLevel_.reset();
        appender_.reset();
    } else {
        logLevel_ = DefaultLogLevel;
        appender_ = std::make_shared<DefaultAppender>();
    }
}

Logger& Logger::Global() {
    auto& tree = LoggerTree::Instance();
    std::lock_guard lock(tree.mutex);
    if (!tree.global) {
        tree.global = &tree.Child(GlobalName, nullptr);
    }
    return *tree.global;
}

Logger& Logger::Factory::Create(const std::type_info& type) {
    return Create(Base::TypeNameOf(type));
}

Logger& Logger::Factory::Create(std::string_view name) {
    return Create(name, &Global());
}

Logger& Logger::Factory::Create(std::string_view name, Logger* parent) {
    auto& tree = LoggerTree::Instance();
    std::lock_guard lock(tree.mutex);
    // For "App.Net.Http" the loop enters App, then Net below it, and returns Http. A bad part
    // throws only when it is reached, so "a.b." leaves the logger "a" behind.
    while (true) {
        std::size_t dot = name.find('.');
        if (dot == std::string_view::npos || dot == 0) {
            return tree.Child(name, parent);
        }
        std::string_view head = name.substr(0, dot);
        std::string_view rest = name.substr(dot + 1);
        // "a." and "a..b" both hold an empty sub-category.
        if (rest.empty() || rest.front() == '.') {
            throw std::invalid_argument("Invalid category. Sub category cannot be empty.");
        }
        parent = &tree.Child(head, parent);
        name = rest;
    }
}

Logger& Logger::Factory::Detached(std::string_view name) {
    auto& tree = LoggerTree::Instance();
    std::lock_guard lock(tree.mutex);
    return tree.Make(std::string(name), nullptr);
}

LogLevel Logger::ResolveLevel() const {
    std::uint32_t generation = levelGeneration_.load(std::memory_order_relaxed);
    LogLevel level = DefaultLogLevel;
    for (const Logger* l = this; l; l = l->parent_) {
        if (l->logLevel_) {
            level = *l->logLevel_;
            break;
        }
    }
    // Generation in the upper 32 bits, level in the lower: generation 3 with Warn (30) is
    // 0x000000030000001E. The cast through uint32_t keeps a negative level from spilling into the
    // generation.
    levelCache_.store((static_cast<std::uint64_t>(generation) << 32) |
                          static_cast<std::uint32_t>(static_cast<std::int32_t>(level)),
                      std::memory_order_relaxed);
    return level;
}

void Logger::Level(LogLevel level) {
    logLevel_ = level;
    // One counter serves the whole tree, because descendants may have cached the level they
    // inherit from here.
    levelGeneration_.fetch_add(1, std::memory_order_relaxed);
}

// Returns a borrowed pointer, which spares the reference counting of Appender() on each line.
IAppender* Logger::FindAppender() const {
    for (const Logger* l = this; l; l = l->parent_) {
        if (l->appender_) {
            return l->appender_.get();
        }
    }
    return nullptr;
}

std::shared_ptr<IAppender> Logger::Appender() const {
    for (const Logger* l = this; l; l = l->parent_) {
        if (l->appender_) {
            return l->appender_;
        }
    }
    return nullptr;
}

// Null makes the logger inherit again; on a top-level logger it means that lines are dropped.
// Appenders aren't cached, so no generation has to move.
void Logger::Appender(std::shared_ptr<IAppender> appender) {
    appender_ = std::move(appender);
}

void Logger::Log(LogLevel level, std::string_view message, std::vector<Base::Value> args) {
    if (!IsLoggable(level)) {
        return;
    }
    Write(level, message, std::move(args));
}

bool Logger::WriteCall(LogLevel level, std::string_view message, std::span<const Base::FormatArg> args) {
    IAppender* appender = FindAppender();
    if (!appender) {
        return true;  // nowhere to write: the record would go nowhere either
    }
    return appender->WriteCall(LogCall{level, message, args, fullCategoryName_});
}

void Logger::Write(LogLevel level, std::string_view message, std::vector<Base::Value> args) {
    LogData record;
    // Only the last argument is looked at: {5, exception} leaves {5} for the message and moves the
    // exception into its own field.
    if (!args.empty() && args.back().IsException()) {
        record.exception = args.back().Get<Base::ExceptionInfo>();
        args.pop_back();
    }
    IAppender* appender = FindAppender();
    if (!appender) {
        return;
    }
    record.logLevel = level;
    record.message = std::string(message);
    record.args = std::move(args);
    record.time = Base::Clock::LocalNow();
    record.category = category_;
    record.fullCategoryName = fullCategoryName_;
    appender->Write(record);
}

}  // namespace Corvane::Framework::Logging
