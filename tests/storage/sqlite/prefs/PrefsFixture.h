/*
 * Gives the preference tests a common ground: a fresh folder, a pinned clock, a captured engine
 * log and a raw SQLite connection beside the adapter under test. A test opens an adapter first,
 * which creates the database file, and only then a RawDb on the same path, because the raw
 * connection does not create one. Rows come back as tagged texts, so a test can compare storage
 * class and value in one step. The log helpers read from the capture that SetUp installs and
 * TearDown releases, so they work only between those two.
 */
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "engine/Debug.h"
#include "framework/core/Logging/Logger.h"
#include "storage/sqlite/prefs/SqlitePrefsAdapter.h"
#include "tests/support/TestSupport.h"

namespace PrefsTest {

using Corvane::Framework::Services::Persistence::Adapters::SqlitePrefsAdapter;
using DataType = SqlitePrefsAdapter::DataType;

// In milliseconds. Rows hold whole seconds, so a write under this clock stores updatedAt
// 1710003902.
constexpr std::int64_t kPinnedMs = 1710003902000;  // 2024-03-09 17:05:02 UTC
// Used both to raise the adapter's log level and to pick its lines out of the log, so it has to
// equal the category the adapter logs under.
constexpr const char* kAdapterCategory = "Corvane.Framework.Services.Persistence.Adapters.SqlitePrefsAdapter";

// A second connection of its own to the database file, to look at and change rows behind the
// adapter's back. Throws std::runtime_error on any SQLite error.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        // Without the create flag a missing file is an error, so a wrong path throws instead of
        // quietly giving an empty database.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails. The message is copied
            // before the handle is closed, and closing happens here because a throwing constructor
            // never runs the destructor.
            std::string message = db_ ? sqlite3_errmsg(db_) : "open failed";
            sqlite3_close(db_);
            db_ = nullptr;
            throw std::runtime_error(message);
        }
        // Waits up to two seconds for a lock held by an adapter's connection instead of failing at
        // once with a busy error.
        sqlite3_busy_timeout(db_, 2000);
    }
    ~RawDb() { sqlite3_close(db_); }
    // A copy would close the same handle a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The text belongs to SQLite, so it is copied before being freed.
            std::string message = error ? error : "";
            sqlite3_free(error);
            throw std::runtime_error(message + " in " + sql);
        }
    }

    // Every row of a statement, each column as "NULL", "i:<integer>", "r:<real>" or "t:<text>";
    // the parameters are bound as texts.
    std::vector<std::vector<std::string>> Rows(const std::string& sql,
                                               const std::vector<std::string>& params = {}) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
        for (std::size_t i = 0; i < params.size(); ++i) {
            // Parameter numbers start at 1 in SQLite, hence i + 1. The length is passed, so quotes
            // and other special characters in a key need no escaping.
            sqlite3_bind_text(s, static_cast<int>(i) + 1, params[i].data(),
                              static_cast<int>(params[i].size()), SQLITE_TRANSIENT);
        }
        std::vector<std::vector<std::string>> rows;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                switch (sqlite3_column_type(s, c)) {
                    case SQLITE_NULL:
                        row.push_back("NULL");
                        break;
                    case SQLITE_INTEGER:
                        row.push_back("i:" + std::to_string(sqlite3_column_int64(s, c)));
                        break;
                    case SQLITE_FLOAT: {
                        char buf[64];
                        // Seventeen significant digits tell any two doubles apart, and short
                        // values stay short: 0.5 becomes r:0.5.
                        sqlite3_snprintf(sizeof buf, buf, "%.17g", sqlite3_column_double(s, c));
                        row.push_back(std::string("r:") + buf);
                        break;
                    }
                    // Blobs land here too and are tagged as text.
                    default:
                        row.push_back("t:" +
                                      std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                                  static_cast<std::size_t>(sqlite3_column_bytes(s, c))));
                        break;
                }
            }
            rows.push_back(std::move(row));
        }
        // Finalized before the result is checked, so a failed step does not leave the statement
        // open when the exception leaves.
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
        return rows;
    }

    // The stored row of a key: key, type, stringValue, intValue, boolValue, floatValue, updatedAt,
    // revision; empty when there is none.
    std::vector<std::string> Row(const std::string& rowKey) {
        // The key is the table's primary key, so at most one row matches. The full stored key is
        // needed, prefix included: PA for key A under prefix P.
        auto rows = Rows(
            "SELECT key, type, stringValue, intValue, boolValue, floatValue, updatedAt, revision "
            "FROM KeyValuePair WHERE key = ?",
            {rowKey});
        return rows.empty() ? std::vector<std::string>() : rows.front();
    }

    // The single cell reads like i:4; dropping its first two characters leaves the number.
    std::size_t Count() { return std::stoul(Rows("SELECT count(*) FROM KeyValuePair")[0][0].substr(2)); }

private:
    sqlite3* db_ = nullptr;
};

// Singletons reset, the clock pinned, the engine log captured and a fresh data folder.
class PrefsTestBase : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        Base::Clock::SetOverride([] { return kPinnedMs; });
        capture_ = std::make_unique<Engine::ScopedLogCapture>();
    }
    void TearDown() override {
        // The capture is released before the base class tears down, the reverse of the order in
        // SetUp.
        capture_.reset();
        SingletonTest::TearDown();
    }

    // The caller owns the adapter. Several may be open at once on the same file, with different
    // prefixes.
    std::unique_ptr<SqlitePrefsAdapter> Open(const std::string& prefix = "") {
        return std::make_unique<SqlitePrefsAdapter>(prefix, Folder());
    }
    std::string Folder() const { return dir_.Path().string(); }
    std::string DbFile() const { return dir_.File("_PlayerPrefs.db"); }

    Engine::CapturingLogSink& Log() { return capture_->Sink(); }
    std::vector<std::string> Errors() { return Log().Lines(Engine::LogType::Error); }
    std::vector<std::string> Warnings() { return Log().Lines(Engine::LogType::Warning); }
    bool ErrorContains(const std::string& text) { return Log().Contains(Engine::LogType::Error, text); }
    // The error lines of the adapter's own logger (not its statistics collector's).
    std::vector<std::string> AdapterErrors() {
        std::vector<std::string> out;
        for (const auto& line : Errors()) {
            // The closing and opening brackets tie the match to the category field of the line, so
            // a message that merely mentions the name is not taken.
            if (line.find(std::string("] [") + kAdapterCategory + "] ") != std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    }
    // Debug lines of the adapter and its collector are written from here on.
    void DebugLogging() {
        Corvane::Framework::Logging::Logger::Factory::Create(kAdapterCategory)
            .Level(Corvane::Framework::Logging::LogLevel::Debug);
        Corvane::Framework::Logging::Logger::Factory::Create("DataStatsCollector")
            .Level(Corvane::Framework::Logging::LogLevel::Debug);
    }

    // As a fixture member it outlives the locals of a test body, so adapters and raw connections
    // held there are closed before the folder object goes away.
    TestSupport::TempDir dir_;

private:
    std::unique_ptr<Engine::ScopedLogCapture> capture_;
};

}  // namespace PrefsTest
