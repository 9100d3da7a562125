/*
 * Stores preferences in a SQLite file, one row for a key, where a type number tells which of four
 * value columns holds the value. The constructor runs Open, which sets a damaged file aside and
 * starts a fresh one; when opening fails the object still exists, but sqliteDatabase_ stays null
 * and reads and writes are turned away. The typed setters meet in SetValue, which skips the write
 * when the row already stands. The typed getters go through GetTyped to GetValue, which converts
 * by the stored type and returns none where the caller's default applies. Storage errors are
 * logged, and failed writes are also raised through writeFailed_.
 */
#include "storage/sqlite/prefs/SqlitePrefsAdapter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <thread>
#include <utility>

#include "base/DateTime.h"
#include "base/Format.h"
#include "base/Text.h"
#include "base/TypeName.h"
#include "framework/persistence/Adapters/AdapterErrors.h"
#include "framework/persistence/Adapters/AdapterValues.h"
#include "storage/sqlite/Driver/SqliteConnection.h"
#include "storage/sqlite/Driver/SqliteException.h"
#include "storage/sqlite/Driver/SqliteStatement.h"
#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteSchema.h"
#include "storage/sqlite/SqliteTable.h"
#include "storage/sqlite/SqliteUtilities.h"
#include "storage/sqlite/prefs/PrefsValues.h"

namespace Corvane::Framework::Services::Persistence::Adapters {

using SQLite::SqliteDatabase;
using SQLite::SqliteField;
using SQLite::SqliteFieldType;
using SQLite::SqliteValue;
namespace Driver = SQLite::Driver;
using AdapterValues::ParseBool;
using AdapterValues::ParseInt32;
using AdapterValues::ThrowFormat;

namespace {

// The value columns, in table order; StoredRow keeps their values in this order.
constexpr const char* kValueColumns[] = {"stringValue", "intValue", "boolValue", "floatValue"};
// Index into kValueColumns, not into the select list, where floatValue is at position 4 because
// type comes first. It has to move along when the value columns are reordered.
constexpr std::size_t kFloatColumn = 3;

// Every statement binds its values; the texts hold names only.
constexpr const char* kSelectValue =
    "SELECT type, stringValue, intValue, boolValue, floatValue, revision FROM KeyValuePair WHERE key = @key;";
// Zero-based position in the select list of kSelectValue: type is 0, the four value columns are 1
// to 4.
constexpr int kRevisionColumn = 5;
constexpr const char* kSelectKey = "SELECT key FROM KeyValuePair WHERE key = @key;";
constexpr const char* kSelectKeys = "SELECT key FROM KeyValuePair;";
// Comparing the leading characters takes the prefix literally. With LIKE, the underscore in a
// prefix "a_" would also match "abx", and upper and lower case ASCII letters would be taken as
// equal.
constexpr const char* kSelectPrefixedKeys =
    "SELECT key FROM KeyValuePair WHERE substr(key, 1, length(@prefix)) = @prefix;";
constexpr const char* kDeleteAll = "DELETE FROM KeyValuePair";
constexpr const char* kDeletePrefixed =
    "DELETE FROM KeyValuePair WHERE substr(key, 1, length(@prefix)) = @prefix;";

// Row positions of the written columns.
enum RowSlot : std::size_t { kKey, kType, kString, kInt, kBool, kFloat, kUpdatedAt, kRevision, kSlots };

// A column value as the adapter works with it: INTEGER as a 64-bit integer, TEXT as text, NULL as
// none; a REAL stays a double except in the float column, which reads as a float.
SqliteValue FromColumn(SqliteValue&& stored, bool floatColumn) {
    if (std::holds_alternative<SQLite::SqlNull>(stored)) {
        return std::monostate{};
    }
    // SQLite keeps a REAL as a double. Narrowing gives back exactly the float that was written,
    // since each float fits a double without loss: 0.1f is stored as its own widened value, not as
    // the double 0.1.
    if (floatColumn) {
        if (const auto* d = std::get_if<double>(&stored)) {
            return static_cast<float>(*d);
        }
        // A whole number found in the float column is still a usable number. Text there passes
        // through unchanged and is turned down later by GetSqliteBoxedValue.
        if (const auto* i = std::get_if<std::int64_t>(&stored)) {
            return static_cast<float>(*i);
        }
    }
    return std::move(stored);
}

// The "type" cell as a data type: a decimal integer, or nothing.
std::optional<SqlitePrefsAdapter::DataType> ReadDataType(const SqliteValue& cell) {
    // Stays empty for a NULL, a real number, text that does not parse, or an integer outside 32
    // bits; GetValue then treats the row as absent.
    std::optional<std::int32_t> number;
    if (const auto* i = std::get_if<std::int64_t>(&cell)) {
        if (*i >= std::numeric_limits<std::int32_t>::min() &&
            *i <= std::numeric_limits<std::int32_t>::max()) {
            number = static_cast<std::int32_t>(*i);
        }
    } else if (const auto* s = std::get_if<std::string>(&cell)) {
        number = ParseInt32(*s);
    }
    if (!number) {
        return std::nullopt;
    }
    // The number is not checked against the enumerators. An unknown one goes on to GetFieldName
    // and GetFieldType, whose default branches treat the row as text.
    return static_cast<SqlitePrefsAdapter::DataType>(*number);
}

// A key as log lines show it: a NUL character as "\0".
std::string PrintableKey(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '\0') {
            out += "\\0";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The file's identity on disk, to tell whether the file at a path is still the one looked at.
struct FileIdentity {
    // An inode number is unique only within its device, so the two are compared together.
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Nothing is returned for a missing file and equally for one that cannot be examined; SetAside
// leaves the path alone in either case.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino};
}

// Switches the file to the write-ahead log. The switch needs the file to itself for a moment; while
// other connections (of other processes starting at the same time) hold it, it is tried again until
// the connection's own waiting time has passed once more.
void SwitchToWriteAheadLog(Driver::SqliteConnection& connection) {
    using Clock = std::chrono::steady_clock;
    // A steady clock, so that a change of the system time neither cuts the waiting short nor
    // stretches it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(Driver::SqliteConnection::BusyTimeoutMs);
    for (int attempt = 1;; ++attempt) {
        try {
            (void)connection.ExecuteNonQuery("PRAGMA journal_mode=WAL;");  // a pragma changes no row
            return;
        } catch (const Driver::SqliteException& e) {
            // Only a busy file is worth another try. Any other error, or a busy one after the
            // deadline, goes on to PrepareFile with its original exception.
            if (!e.IsBusy() || Clock::now() >= deadline) {
                throw;
            }
        }
        // The pause grows by a millisecond with each attempt and stops growing at 20: 1, 2, 3 and
        // so on, then 20 ms each time. A short hold is noticed quickly and a long one is not
        // polled too hard.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempt, 20)));
    }
}

// "ok", or the first problem the quick integrity check finds.
std::string QuickCheck(Driver::SqliteConnection& connection) {
    Driver::SqliteStatement check(connection, "PRAGMA quick_check;");
    Driver::SqliteStatement::Scope run = check.Run();
    if (!run.Step()) {
        return "the integrity check gave no answer";
    }
    // Copied into a string of its own, because the row's text belongs to the run that ends here.
    return std::string(run.Text(0));
}

// Lays out a new file, switches it to the write-ahead log and checks it: the reason it is damaged,
// or nothing when it is sound. Other problems throw.
std::optional<std::string> PrepareFile(const SQLite::SqliteDatabaseInfo& info) {
    try {
        // A new file is laid out before the table is made: small pages (every commit then writes a
        // quarter of the bytes to the log) and the write-ahead log. An existing file keeps its own.
        Driver::SqliteConnection setup(SQLite::SqliteUtilities::GetConnectionString(info));
        // The connection is local to this block, so it is gone before SetAside asks whether the
        // file is still open in this process.
        setup.Open();
        (void)setup.ExecuteNonQuery("PRAGMA page_size=1024;");  // a pragma changes no row
        // Has to follow the page size: once a database is in write-ahead mode its page size can no
        // longer be changed.
        SwitchToWriteAheadLog(setup);
        std::string verdict = QuickCheck(setup);
        if (verdict != "ok") {
            return verdict;
        }
        return std::nullopt;
    } catch (const Driver::SqliteException& e) {
        // Damage may show as an exception before the check gets to run, for instance when the file
        // is not a database at all. It is returned as a reason like a failed check, so that Open
        // handles both the same way.
        if (e.IsDamagedFile()) {
            return std::string(e.what());
        }
        throw;
    }
}

// Moves the damaged file at the path (with its log) aside and reports it; throws when it cannot.
// Nothing is moved when the file at the path is no longer the one that was found damaged.
void SetAside(Logging::Logger& logger, const std::string& path, const std::string& reason,
              const std::optional<FileIdentity>& damaged) {
    // Another connection of this process would go on using the file under its new name.
    if (Driver::SqliteConnection::IsFileOpen(path)) {
        // The exception ends in the catch of Open: the file stays where it is and this adapter
        // stays closed.
        throw std::runtime_error("The preferences database " + path + " is damaged (" + reason +
                                 ") and cannot be set aside while it is open");
    }
    std::string aside;
    std::string moveError = "no free name";
    // Looks for a name not yet taken, because rename would silently replace an earlier kept file.
    // For prefs.db the names tried are prefs.db.unreadable, prefs.db.unreadable.1 and so on up to
    // prefs.db.unreadable.999.
    for (int n = 0; n < 1000; ++n) {
        std::string candidate = n == 0 ? path + ".unreadable" : ::Base::Format("{0}.unreadable.{1}", path, n);
        std::error_code ec;
        // symlink_status looks at the link itself, so a link that points nowhere also counts as a
        // taken name.
        if (std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) {
            continue;
        }
        // Another process starting at the same moment may have set the file aside already and
        // started a fresh one, which must stay.
        if (!damaged || IdentityOf(path) != damaged) {
            return;
        }
        if (std::rename(path.c_str(), candidate.c_str()) == 0) {
            aside = candidate;
        } else {
            moveError = std::strerror(errno);
        }
        // Only a taken name leads to the next candidate. A rename that fails ends the search, as
        // another name would most likely meet the same obstacle.
        break;
    }
    // Empty both when the rename failed and when all thousand names were taken; moveError tells
    // which.
    if (aside.empty()) {
        throw std::runtime_error("The preferences database " + path + " is damaged (" + reason +
                                 ") and could not be set aside (" + moveError + ")");
    }
    // The log and its index belong to the damaged file: the log goes with it, so that it is never
    // replayed into the fresh one, and the index is rebuilt.
    std::error_code ec;
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string companion = path + suffix;
        // A companion that cannot be moved is removed instead. Losing it costs the kept copy some
        // recent commits, while leaving it would put it beside the fresh database of the same
        // name.
        if (std::filesystem::exists(companion, ec) &&
            std::rename(companion.c_str(), (aside + suffix).c_str()) != 0) {
            std::filesystem::remove(companion, ec);
        }
    }
    std::filesystem::remove(path + "-shm", ec);
    logger.Error(
        "The preferences database {0} is damaged ({1}); it was kept as {2} and a fresh database was started.",
        path, reason, aside);
}

}  // namespace

// One row as QueryRow reads it. The cells are still raw column values; GetSqliteFieldValue moves
// the wanted one out, so a column can be taken from a row only once.
struct SqlitePrefsAdapter::StoredRow {
    SqliteValue type;
    SqliteValue values[std::size(kValueColumns)];
};

// ---- construction ----

SqlitePrefsAdapter::SqlitePrefsAdapter(std::string prefix)
    : SqlitePrefsAdapter(std::move(prefix), SQLite::SqliteUtilities::PersistentDataPath()) {}

SqlitePrefsAdapter::SqlitePrefsAdapter(std::string prefix, const std::string& folder)
    : prefix_(std::move(prefix)), logger_(Logging::Logger::Factory::Create<SqlitePrefsAdapter>()) {
    // Needs prefix_ and logger_ in place. Open does not throw, so the collector below is created
    // even when the database could not be opened.
    Open(folder);
    dataStatsCollector_ = std::make_unique<DataStatsCollector>(*this);
}

SqlitePrefsAdapter::~SqlitePrefsAdapter() = default;

void SqlitePrefsAdapter::Open(const std::string& folder) {
    // Either everything in this block succeeds or the catch puts the adapter back to closed; no
    // half-opened state is left for the other methods to find.
    try {
        SQLite::SqliteTable table(TableName, "key", SqliteFieldType::String);
        table.AddField("type", SqliteFieldType::Int, false);
        table.AddField("stringValue", SqliteFieldType::String, true);
        table.AddField("intValue", SqliteFieldType::Int, true);
        table.AddField("boolValue", SqliteFieldType::Int, true);
        table.AddField("floatValue", SqliteFieldType::Float, true);
        table.AddField("updatedAt", SqliteFieldType::Int, false);
        // These fields stand in the order of RowSlot after the key, and their names have to agree
        // with the SQL texts above and with the row built in SetValue.
        table.AddField("revision", SqliteFieldType::Int, false);

        std::error_code ignored;
        // The error is not looked at here: if the folder is still missing afterwards, opening the
        // file in it fails and is logged below.
        std::filesystem::create_directories(folder, ignored);
        path_ = (std::filesystem::path(folder) / (std::string(DbName) + ".db")).string();
        SQLite::SqliteDatabaseInfo info{path_, DbName};
        // Taken before the file is examined, so that SetAside can tell whether the file it is
        // about to move is the one found damaged. For a path with no file yet it is empty, and
        // nothing will be moved.
        const std::optional<FileIdentity> seen = IdentityOf(path_);
        if (std::optional<std::string> damage = PrepareFile(info)) {
            SetAside(logger_, path_, *damage, seen);
            // The second round works on a fresh file, or on one that another process has put there
            // meanwhile. If that is damaged too, trying further would not help, and the adapter
            // stays closed.
            if ((damage = PrepareFile(info))) {
                throw std::runtime_error("The fresh preferences database " + path_ +
                                         " is damaged too: " + *damage);
            }
        }
        auto database = std::make_unique<SqliteDatabase>(SQLite::SqliteSchema(info, std::move(table)));
        // Each write commits on its own into the write-ahead log; a committed write survives a crash
        // of the process (the log is synced at checkpoints, not at every commit).
        (void)database->Connection()->ExecuteNonQuery("PRAGMA synchronous=NORMAL;");  // changes no row
        sqliteDatabase_ = std::move(database);
        // The hot read, prepared now so that a broken statement shows at once.
        (void)Statement(selectValue_, kSelectValue);
    } catch (...) {
        // The statement goes first because it was prepared on the connection that the database
        // owns.
        selectValue_.reset();
        sqliteDatabase_.reset();
        logger_.Error("Initializing of SQLite Database is failed with following error",
                      std::current_exception());
    }
}

// A set sqliteDatabase_ is the one sign that Open succeeded. The error is logged on each refused
// call, not just on the first.
bool SqlitePrefsAdapter::IsSafeToUseAPI() const {
    if (sqliteDatabase_) {
        return true;
    }
    logger_.Error(
        "Cannot use Set, Get nor Delete APIs from SQLitePrefsAdapter because SQLDatabase couldn't "
        "initialized.");
    return false;
}

void SqlitePrefsAdapter::WriteFailure(const std::string& key, const std::string& line) {
    // The line is passed as an argument and not as the format, so that braces in a key or a path
    // are not taken for placeholders.
    logger_.Error("{0}", line);
    writeFailed_.Invoke(AdapterWriteFailure{key, line});
}

Driver::SqliteStatement& SqlitePrefsAdapter::Statement(std::unique_ptr<Driver::SqliteStatement>& slot,
                                                       const char* text) {
    // The text counts only the first time; later calls get the statement already in the slot. A
    // slot must therefore always be used with the same text. The database has to be open, since
    // the connection is used without a test.
    if (!slot) {
        slot = std::make_unique<Driver::SqliteStatement>(*sqliteDatabase_->Connection(), text);
    }
    return *slot;
}

bool SqlitePrefsAdapter::AcceptKey(const std::string& key) const {
    if (key.find('\0') == std::string::npos) {
        return true;
    }
    // Such a key could be stored but never matched again.
    logger_.Error("Prefs key '{0}' holds a NUL character and is refused.", PrintableKey(key));
    return false;
}

// ---- mappings ----

void SqlitePrefsAdapter::CheckForCorrectDataType(DataType dataType, const std::type_info& valueType) {
    // Stays null for a number that matches no enumerator, which is reported as out of range
    // instead of as a wrong type.
    const std::type_info* required = nullptr;
    switch (dataType) {
        case DataType::Int:
            required = &typeid(std::int32_t);
            break;
        case DataType::Float:
            required = &typeid(float);
            break;
        case DataType::String:
            required = &typeid(std::string);
            break;
        case DataType::Bool:
            required = &typeid(bool);
            break;
        case DataType::Long:
            required = &typeid(std::int64_t);
            break;
        case DataType::Object:
            required = &typeid(::Base::Value);
            break;
    }
    if (!required) {
        throw std::out_of_range("Invalid DataType (Parameter 'dataType')");
    }
    // The match is exact, with no widening: DataType::Long with std::int32_t is refused just like
    // DataType::Int with float.
    if (*required != valueType) {
        throw std::invalid_argument("Invalid T generic type for DataType: " + ::Base::EnumName(dataType));
    }
}

// Int and Long share intValue, so the column alone does not tell the two apart; the type cell
// does. Object and unknown numbers fall to the text column with a warning.
const char* SqlitePrefsAdapter::GetFieldName(DataType dataType) const {
    switch (dataType) {
        case DataType::Int:
        case DataType::Long:
            return "intValue";
        case DataType::Float:
            return "floatValue";
        case DataType::String:
            return "stringValue";
        case DataType::Bool:
            return "boolValue";
        default:
            logger_.Warn("DataType is not known for field name: {0}", ::Base::EnumName(dataType));
            return "stringValue";
    }
}

// Gives the C++ type that belongs to the column named by GetFieldName, and has to change together
// with it. GetValue passes the result to ConvertStored as the source type.
const std::type_info& SqlitePrefsAdapter::GetFieldType(DataType dataType) const {
    switch (dataType) {
        case DataType::Int:
            return typeid(std::int32_t);
        case DataType::Float:
            return typeid(float);
        case DataType::String:
            return typeid(std::string);
        case DataType::Bool:
            return typeid(bool);
        case DataType::Long:
            return typeid(std::int64_t);
        default:
            logger_.Warn("DataType is not known for field type: {0}", ::Base::EnumName(dataType));
            return typeid(std::string);
    }
}

SqliteFieldType SqlitePrefsAdapter::ConvertDataTypeToSqliteFieldType(DataType dataType) const {
    switch (dataType) {
        // Bool counts as an integer because SetValue stores it as 0 or 1.
        case DataType::Int:
        case DataType::Bool:
        case DataType::Long:
            return SqliteFieldType::Int;
        case DataType::Float:
            return SqliteFieldType::Float;
        case DataType::String:
            return SqliteFieldType::String;
        default:
            logger_.Debug("DataType is not known for SqlFieldType: {0}", ::Base::EnumName(dataType));
            return SqliteFieldType::String;
    }
}

// Turns a raw cell into the kind its type number promises, or throws when the cell does not fit.
// GetValue catches that and goes on with the raw cell. A boolean comes out as the 32-bit integer 0
// or 1, not as bool.
SqliteValue SqlitePrefsAdapter::GetSqliteBoxedValue(const SqliteValue& value, DataType dataType) {
    switch (dataType) {
        case DataType::Int:
            if (std::holds_alternative<std::int32_t>(value)) {
                return value;
            }
            // The usual path: SQLite hands out integers with 64 bits. A cell of 3000000000 is
            // above 2147483647 and throws instead of wrapping to a negative number.
            if (const auto* wide = std::get_if<std::int64_t>(&value)) {
                if (*wide < std::numeric_limits<std::int32_t>::min() ||
                    *wide > std::numeric_limits<std::int32_t>::max()) {
                    throw std::overflow_error("Value was either too large or too small for an Int32.");
                }
                return static_cast<std::int32_t>(*wide);
            }
            if (const auto* text = std::get_if<std::string>(&value)) {
                if (auto parsed = ParseInt32(*text)) {
                    return *parsed;
                }
                ThrowFormat();
            }
            throw InvalidCastError("Specified cast is not valid.");
        case DataType::Float:
            // FromColumn has already made floats of the numbers in this column, so what fails here
            // is an empty cell or one that holds no number.
            if (std::holds_alternative<float>(value)) {
                return value;
            }
            throw InvalidCastError("Specified cast is not valid.");
        case DataType::Bool: {
            // Going through text lets one path serve integers and words alike. Where ParseBool
            // does not take the text it is read as a number, and any number but zero is true: a
            // cell of 5 becomes 1.
            const std::string text = SQLite::SqliteValueText(value);
            if (auto b = ParseBool(text)) {
                return std::int32_t{*b ? 1 : 0};
            }
            if (auto number = ::Base::ParseInt64(::Base::TrimAscii(text))) {
                return std::int32_t{*number != 0 ? 1 : 0};
            }
            ThrowFormat();
        }
        case DataType::Long:
            if (std::holds_alternative<std::int64_t>(value)) {
                return value;
            }
            throw InvalidCastError("Specified cast is not valid.");
        // Text, and cells under an unknown type number, have no narrower kind to go to.
        default:
            return value;
    }
}

SqliteValue SqlitePrefsAdapter::GetSqliteFieldValue(StoredRow& row, const char* fieldName) {
    for (std::size_t i = 0; i < std::size(kValueColumns); ++i) {
        // The string_view makes this a comparison of characters; two char pointers would be
        // compared by address.
        if (std::string_view(kValueColumns[i]) == fieldName) {
            return FromColumn(std::move(row.values[i]), i == kFloatColumn);
        }
    }
    // A name outside the value columns reads as none, just like a NULL cell.
    return std::monostate{};
}

// ---- writes ----

void SqlitePrefsAdapter::SetValue(const std::string& key, const ::Base::Value& value, DataType dataType,
                                  const std::type_info& valueType) {
    // The refusals below raise writeFailed_ directly and not through WriteFailure, because the
    // tests themselves have already logged a line.
    if (!IsSafeToUseAPI()) {
        writeFailed_.Invoke(AdapterWriteFailure{
            key, ::Base::Format("The preferences database {0} is not open; nothing was written.", path_)});
        return;
    }
    if (!AcceptKey(key)) {
        writeFailed_.Invoke(AdapterWriteFailure{
            key, ::Base::Format("The key holds a NUL character; nothing was written to {0}.", path_)});
        return;
    }
    // Stands outside the try, so a data type that does not fit its C++ type reaches the caller as
    // an exception and not as a failed write.
    CheckForCorrectDataType(dataType, valueType);
    if (dataType == DataType::Float && std::isnan(value.Get<float>())) {
        // SQLite would store NULL, which reads back as the default without a word.
        WriteFailure(key,
                     ::Base::Format("Prefs key '{0}' is not written to {1}: a float that is not a number "
                                    "cannot be stored.",
                                    key, path_));
        return;
    }
    // Stays false on each path that did not leave the row in the database, which keeps the
    // collector from counting a failed write.
    bool written = false;
    try {
        // The row is built once and then reused; later calls change only the values. The order of
        // the fields must match RowSlot. As row_ and the prepared statements are shared between
        // calls, calls on one adapter must not overlap.
        if (row_.empty()) {
            row_.reserve(kSlots);
            row_.emplace_back("key", SqliteFieldType::String);
            row_.emplace_back("type", SqliteFieldType::Int);
            row_.emplace_back("stringValue", SqliteFieldType::String);
            row_.emplace_back("intValue", SqliteFieldType::Int);
            row_.emplace_back("boolValue", SqliteFieldType::Int);
            row_.emplace_back("floatValue", SqliteFieldType::Float);
            row_.emplace_back("updatedAt", SqliteFieldType::Int);
            row_.emplace_back("revision", SqliteFieldType::Int);
        }
        // The whole row is replaced: only the value column of the data type holds a value.
        row_[kKey].value = GetKey(key);
        row_[kType].value = static_cast<std::int32_t>(dataType);
        // Clears what the previous call left behind. Without it, writing an integer after a string
        // would store the old text beside the new number.
        for (std::size_t slot : {kString, kInt, kBool, kFloat}) {
            row_[slot].value = std::monostate{};
        }
        switch (dataType) {
            case DataType::Int:
                row_[kInt].value = value.Get<std::int32_t>();
                break;
            case DataType::Long:
                row_[kInt].value = value.Get<std::int64_t>();
                break;
            case DataType::Float:
                row_[kFloat].value = value.Get<float>();
                break;
            case DataType::Bool:
                // Written as a number because the column is an integer one; GetSqliteBoxedValue
                // and GetValue turn it back into a bool.
                row_[kBool].value = std::int32_t{value.Get<bool>() ? 1 : 0};
                break;
            default:
                // A null value, which SetItem passes on as String, leaves the slot at none. The
                // row then exists with four NULL value columns, HasKey finds it, and a read gives
                // the caller's default.
                if (const auto* text = value.TryGet<std::string>()) {
                    row_[kString].value = *text;
                }
                break;
        }
        row_[kRevision].value = Revision;
        // The persistence service writes every key back when it loads them; such writes find the
        // row as it is and need no commit of their own.
        if (AlreadyStored(row_)) {
            written = true;
        } else {
            // Whole seconds since 1970 in 64 bits: a 32-bit count runs out in 2038.
            row_[kUpdatedAt].value = std::int64_t{::Base::Clock::UnixMillisecondsNow() / 1000};
            // The layer has logged why it failed.
            written = sqliteDatabase_->ReplaceRowInTable(TableName, row_) == 1;
            if (!written) {
                WriteFailure(
                    key, ::Base::Format("Prefs key '{0}' was not written to {1}.", PrintableKey(key), path_));
            }
        }
    } catch (const std::exception& e) {
        // Storage errors end here as a log line and an event, so a setter does not throw for them.
        logger_.Error("Writing value to SQLite is failed with following error", e);
        writeFailed_.Invoke(
            AdapterWriteFailure{key, ::Base::Format("Prefs key '{0}' was not written to {1}: {2}",
                                                    PrintableKey(key), path_, e.what())});
    }
    // Also true when the row was already there: for the collector that is a set value like any
    // other.
    if (written) {
        dataStatsCollector_->SetValue(key, value, dataType, false);
    }
}

// Compares the stored row with the one about to be written, by storage type as well as by value.
// Any doubt gives false, which costs no more than a write that was not needed. The read ends with
// this method, before the replacing write starts.
bool SqlitePrefsAdapter::AlreadyStored(const std::vector<SqliteField>& row) {
    try {
        Driver::SqliteStatement::Scope run = Statement(selectValue_, kSelectValue).Run();
        // The bound text lies in the caller's row, which outlives the run.
        run.Bind(1, std::get<std::string>(row[kKey].value));
        if (!run.Step()) {
            return false;
        }
        auto same = [&](int column, const SqliteValue& expected) {
            const Driver::ColumnType type = run.Type(column);
            // A slot without a value matches only a real NULL, so a leftover value in another
            // column makes the row count as different.
            if (std::holds_alternative<std::monostate>(expected)) {
                return type == Driver::ColumnType::Null;
            }
            if (const auto* i = std::get_if<std::int32_t>(&expected)) {
                return type == Driver::ColumnType::Integer && run.Int64(column) == *i;
            }
            if (const auto* l = std::get_if<std::int64_t>(&expected)) {
                return type == Driver::ColumnType::Integer && run.Int64(column) == *l;
            }
            if (const auto* f = std::get_if<float>(&expected)) {
                // Widening the float gives the very double that was stored for it, so an exact
                // comparison is right here and no tolerance is needed.
                return type == Driver::ColumnType::Real && run.Double(column) == static_cast<double>(*f);
            }
            if (const auto* t = std::get_if<std::string>(&expected)) {
                return type == Driver::ColumnType::Text && run.Text(column) == *t;
            }
            return false;
        };
        // The numbers are positions in kSelectValue, the slots are positions in the written row;
        // the two orders differ because the key is not selected. Comparing the revision makes a
        // row of another revision be written again even if its value is the same.
        return same(0, row[kType].value) && same(1, row[kString].value) && same(2, row[kInt].value) &&
               same(3, row[kBool].value) && same(4, row[kFloat].value) &&
               same(kRevisionColumn, row[kRevision].value);
    } catch (const std::exception&) {
        // The write itself will tell what is wrong.
        return false;
    }
}

void SqlitePrefsAdapter::SetItem(const std::string& key, const ::Base::Value& value) {
    // A null has no kind to choose a column by, so it is stored as a String without text.
    if (value.IsNull()) {
        SetValue(key, ::Base::Value(), DataType::String, typeid(std::string));
    } else if (!AdapterValues::SetByKind(*this, key, value)) {
        // Thrown when SetByKind takes no responsibility for the value. Unlike a storage error,
        // this reaches the caller.
        throw InvalidCastError("Specified cast is not valid.");
    }
}

// This setter and the four after it differ only in the data type and the matching C++ type. Their
// last argument is ignored, since a write is already stored when the call returns.
void SqlitePrefsAdapter::SetFloat(const std::string& key, float valueToSet, bool) {
    SetValue(key, ::Base::Value(valueToSet), DataType::Float, typeid(float));
}

void SqlitePrefsAdapter::SetLong(const std::string& key, std::int64_t valueToSet, bool) {
    SetValue(key, ::Base::Value(valueToSet), DataType::Long, typeid(std::int64_t));
}

void SqlitePrefsAdapter::SetInt(const std::string& key, std::int32_t valueToSet, bool) {
    SetValue(key, ::Base::Value(valueToSet), DataType::Int, typeid(std::int32_t));
}

void SqlitePrefsAdapter::SetString(const std::string& key, const std::string& valueToSet, bool) {
    SetValue(key, ::Base::Value(valueToSet), DataType::String, typeid(std::string));
}

void SqlitePrefsAdapter::SetBool(const std::string& key, bool valueToSet, bool) {
    SetValue(key, ::Base::Value(valueToSet), DataType::Bool, typeid(bool));
}

void SqlitePrefsAdapter::Remove(const std::string& key) {
    if (!IsSafeToUseAPI()) {
        writeFailed_.Invoke(AdapterWriteFailure{
            key, ::Base::Format("The preferences database {0} is not open; nothing was removed.", path_)});
        return;
    }
    if (!AcceptKey(key)) {
        return;
    }
    // The layer reports trouble either as a negative count or as an exception, and both end in the
    // same kind of event.
    try {
        // The layer has logged why it failed; 0 is a key that was not stored.
        if (sqliteDatabase_->DeleteRowInTable(TableName,
                                              SqliteField("key", SqliteFieldType::String, GetKey(key))) < 0) {
            WriteFailure(
                key, ::Base::Format("Prefs key '{0}' was not removed from {1}.", PrintableKey(key), path_));
        }
    } catch (const std::exception& e) {
        logger_.Error("Removing value from SQLite is failed with following error.", e);
        writeFailed_.Invoke(
            AdapterWriteFailure{key, ::Base::Format("Prefs key '{0}' was not removed from {1}: {2}",
                                                    PrintableKey(key), path_, e.what())});
    }
}

void SqlitePrefsAdapter::DeleteAll() {
    if (!IsSafeToUseAPI()) {
        // The key is empty because the failure concerns no single key.
        writeFailed_.Invoke(AdapterWriteFailure{
            "", ::Base::Format("The preferences database {0} is not open; nothing was deleted.", path_)});
        return;
    }
    try {
        // Without a prefix the whole table is emptied, including rows that adapters with a prefix
        // have written to the same file.
        if (prefix_.empty()) {
            // A false answer is turned into an exception so that it takes the same way to the log
            // and the event as other errors.
            if (!sqliteDatabase_->Query(kDeleteAll)) {
                throw std::runtime_error("the database connection is closed");
            }
        } else {
            // Only the rows of this adapter's prefix.
            Driver::SqliteStatement::Scope run = Statement(deletePrefixed_, kDeletePrefixed).Run();
            run.Bind("@prefix", prefix_);
            (void)run.Execute();  // how many rows were deleted does not matter
        }
    } catch (const std::exception& e) {
        logger_.Error("Deleting all data from SQLite is failed with following error.", e);
        writeFailed_.Invoke(AdapterWriteFailure{
            "", ::Base::Format("The preferences in {0} were not deleted: {1}", path_, e.what())});
    }
}

std::vector<std::string> SqlitePrefsAdapter::GetKeys() {
    std::vector<std::string> keys;
    if (!IsSafeToUseAPI()) {
        return keys;
    }
    try {
        // One slot serves both texts. That works because the choice depends on prefix_ alone, and
        // no method here changes it after construction.
        Driver::SqliteStatement& statement = prefix_.empty() ? Statement(selectKeys_, kSelectKeys)
                                                             : Statement(selectKeys_, kSelectPrefixedKeys);
        Driver::SqliteStatement::Scope run = statement.Run();
        if (!prefix_.empty()) {
            run.Bind("@prefix", prefix_);
        }
        while (run.Step()) {
            std::string key = SQLite::SqliteValueText(run.Value(0));
            // Callers get keys as they passed them in: with the prefix "p1." the stored
            // "p1.volume" comes back as "volume". Such a key can be handed straight to GetItem.
            if (!prefix_.empty() && key.starts_with(prefix_)) {
                key.erase(0, prefix_.size());
            }
            logger_.Debug("Getting Key Name: {0}", key);
            keys.push_back(std::move(key));
        }
    } catch (const std::exception& e) {
        logger_.Error("Querying data from SQLite is failed with following error.", e);
        // A list that broke off halfway is dropped, so that it is not taken for the complete one.
        // To the caller a failed read looks like an empty store.
        keys.clear();
    }
    return keys;
}

void SqlitePrefsAdapter::PersistData() {
    // Every write is stored when it returns.
}

// ---- reads ----

std::optional<SqlitePrefsAdapter::StoredRow> SqlitePrefsAdapter::QueryRow(const std::string& rowKey) {
    // Bind refers to rowKey without owning it; the run ends in this method, while the caller's
    // string is still alive.
    Driver::SqliteStatement::Scope run = Statement(selectValue_, kSelectValue).Run();
    run.Bind(1, rowKey);
    if (!run.Step()) {
        return std::nullopt;
    }
    std::optional<StoredRow> row(std::in_place);
    row->type = run.Value(0);
    for (std::size_t i = 0; i < std::size(kValueColumns); ++i) {
        // The value columns start at position 1, after type: i = 0 reads stringValue and i = 3
        // reads floatValue.
        row->values[i] = run.Value(static_cast<int>(i) + 1);
    }
    return row;
}

namespace {

// The default as a column value, for the statistics collector.
template <class D>
SqliteValue Cell(const D& value) {
    // A general value needs ToCell to find its kind; the typed defaults are already cell kinds and
    // go in directly.
    if constexpr (std::is_same_v<D, ::Base::Value>) {
        return PrefsValues::ToCell(value);
    } else {
        return SqliteValue(value);
    }
}

// Whether the stored value of the data type changes on its way to the caller.
bool Converts(SqlitePrefsAdapter::DataType type) {
    using DataType = SqlitePrefsAdapter::DataType;
    // Text is handed out as it was read, and so are cells under an unknown type number.
    return type == DataType::Int || type == DataType::Float || type == DataType::Bool ||
           type == DataType::Long;
}

}  // namespace

// Reads the row, picks the column by the stored type, brings the cell to that type's kind and
// then, if the caller asked for another type, tries ConvertStored. None is returned when there is
// no usable value. The default goes to the collector only; GetTyped and GetItem put it in place of
// none.
template <class D>
SqliteValue SqlitePrefsAdapter::GetValue(const std::string& key, const D& defaultValue, DataType dataType,
                                         const std::type_info& valueType) {
    if (!IsSafeToUseAPI() || !AcceptKey(key)) {
        return std::monostate{};
    }
    CheckForCorrectDataType(dataType, valueType);

    SqliteValue raw;
    SqliteValue convertedValue;
    SqliteValue* converted = &raw;  // the raw value itself where nothing needed converting
    SqliteValue result;
    // When set, the value to return is the one converted points at, and result stays empty. This
    // spares a copy of a possibly long string.
    bool resultIsConverted = false;
    const std::type_info* sourceType = nullptr;
    // Without a readable row the collector is given this starting value, together with a null
    // field name and empty cells.
    DataType stored = DataType::Int;
    const char* fieldName = nullptr;

    std::optional<StoredRow> row;
    try {
        row = QueryRow(GetKey(key));
    } catch (const std::exception& e) {
        // A failed query leaves row empty and goes on like a missing key, so the caller gets its
        // default.
        logger_.Error("Getting value from SQLite is failed with following error.", e);
    }
    std::optional<DataType> storedType;
    if (row) {
        storedType = ReadDataType(row->type);
        if (!storedType) {
            // A damaged row must not break the caller (the persistence service reads every key at
            // start-up): it reads as absent.
            logger_.Error("Prefs key '{0}' has no readable data type: '{1}'.", key,
                          SQLite::SqliteValueText(row->type));
        }
    }
    if (storedType) {
        stored = *storedType;
        fieldName = GetFieldName(stored);
        raw = GetSqliteFieldValue(*row, fieldName);
        if (Converts(stored)) {
            try {
                convertedValue = GetSqliteBoxedValue(raw, stored);
                // Set only after the conversion has succeeded; otherwise it still points at the
                // raw cell. An Int row holding 3000000000 then gives GetInt its default, because
                // the cell is not 32 bits wide, while GetItem returns the 64-bit number.
                converted = &convertedValue;
            } catch (const std::exception& e) {
                logger_.Error("error during GetSqliteBoxedValue({0}. {1})", SQLite::SqliteValueText(raw),
                              ::Base::EnumName(stored), e);
            }
        }
        // Object accepts whatever type is stored, so GetItem gets the value in its own kind
        // without a conversion.
        if (dataType == DataType::Object || dataType == stored) {
            if (stored == DataType::Bool) {
                // A boolean key reads as a boolean, also through the indexer, so that it keeps its
                // type when the persistence service loads it back.
                if (const auto* flag = std::get_if<std::int32_t>(converted)) {
                    result = *flag == 1;
                }
            } else {
                resultIsConverted = true;
            }
        } else {
            sourceType = &GetFieldType(stored);
            result = ConvertStored(key, *converted, *sourceType, dataType);
        }
    }

    // Comes before the return, which moves the string out of *converted and would leave the
    // collector an empty one.
    if (dataStatsCollector_->GetDataCollection(key)) {
        dataStatsCollector_->GetValue(key, Cell(defaultValue), dataType,
                                      resultIsConverted ? *converted : result, raw, *converted, sourceType,
                                      stored, fieldName);
    }
    return resultIsConverted ? std::move(*converted) : std::move(result);
}

// Only text is converted, and only to a number or a boolean: a key stored as "42" reads as 42
// through GetInt. Any other pair is logged and gives none, even Int to Long, so a key written with
// SetInt reads as the default through GetLong.
SqliteValue SqlitePrefsAdapter::ConvertStored(const std::string& key, const SqliteValue& stored,
                                              const std::type_info& sourceType, DataType requested) const {
    const bool toNumberOrBool = requested == DataType::Int || requested == DataType::Long ||
                                requested == DataType::Float || requested == DataType::Bool;
    if (sourceType == typeid(std::string) && toNumberOrBool) {
        try {
            const std::string* text = std::get_if<std::string>(&stored);
            // A String row may hold NULL, which has nothing to parse. The exceptions thrown in
            // this block end at its own catch, as a log line and none.
            if (!text) {
                ThrowFormat();
            }
            switch (requested) {
                case DataType::Int:
                    if (auto v = ParseInt32(*text)) {
                        return *v;
                    }
                    // A text that does not parse leaves the switch and meets the common
                    // ThrowFormat below it.
                    break;
                case DataType::Long:
                    if (auto v = ::Base::ParseInt64(::Base::TrimAscii(*text))) {
                        return static_cast<std::int64_t>(*v);
                    }
                    break;
                case DataType::Float:
                    if (auto v = ::Base::ParseFloat(::Base::TrimAscii(*text))) {
                        return *v;
                    }
                    break;
                // Only Bool is left here, as the outer condition lets in just the three number
                // types and Bool.
                default:
                    if (auto v = ParseBool(*text)) {
                        return *v;
                    }
                    throw FormatError("String '" + *text + "' was not recognized as a valid Boolean.");
            }
            ThrowFormat();
        } catch (const std::exception& e) {
            logger_.Error("Converter failed.", e);
            return std::monostate{};
        }
    }
    logger_.Error("Prefs key '{0}' cannot be converted from {1} to {2}.", key,
                  PrefsValues::TypeNameOf(&sourceType), PrefsValues::TypeNameOf(&GetFieldType(requested)));
    return std::monostate{};
}

// T and dataType have to belong together, for CheckForCorrectDataType throws otherwise. Missing
// rows, failed conversions and cells of an unexpected kind all end in def.
template <class T>
T SqlitePrefsAdapter::GetTyped(const std::string& key, const T& def, DataType dataType) {
    SqliteValue result = GetValue(key, def, dataType, typeid(T));
    // A value column holding another kind than its type says reads as the default.
    if (T* value = std::get_if<T>(&result)) {
        return std::move(*value);
    }
    return def;
}

::Base::Value SqlitePrefsAdapter::GetItem(const std::string& key, const ::Base::Value& defaultValue) {
    // Asking for Object keeps the stored kind. A key stored as null is not told apart from a
    // missing one: both give defaultValue.
    SqliteValue result = GetValue(key, defaultValue, DataType::Object, typeid(::Base::Value));
    return PrefsValues::IsNone(result) ? defaultValue : PrefsValues::ToBase(result);
}

bool SqlitePrefsAdapter::HasKey(const std::string& key) {
    if (!IsSafeToUseAPI() || !AcceptKey(key)) {
        return false;
    }
    try {
        // Bound where it lies, so it outlives the run.
        const std::string rowKey = GetKey(key);
        Driver::SqliteStatement::Scope run = Statement(selectKey_, kSelectKey).Run();
        run.Bind(1, rowKey);
        // Tells only that a row exists. Its type and value are not looked at, so a key may be
        // present here and still read as the default.
        return run.Step();
    } catch (const std::exception& e) {
        logger_.Error("Querying data from SQLite is failed with following error.", e);
        return false;
    }
}

float SqlitePrefsAdapter::GetFloat(const std::string& key, float def) {
    return GetTyped<float>(key, def, DataType::Float);
}

std::int64_t SqlitePrefsAdapter::GetLong(const std::string& key, std::int64_t def) {
    return GetTyped<std::int64_t>(key, def, DataType::Long);
}

std::int32_t SqlitePrefsAdapter::GetInt(const std::string& key, std::int32_t def) {
    return GetTyped<std::int32_t>(key, def, DataType::Int);
}

// Numbers are not turned into text: a key stored as the integer 42 gives def here, not "42".
std::string SqlitePrefsAdapter::GetString(const std::string& key, const std::string& def) {
    return GetTyped<std::string>(key, def, DataType::String);
}

bool SqlitePrefsAdapter::GetBool(const std::string& key, bool def) {
    return GetTyped<bool>(key, def, DataType::Bool);
}

// ---- migration ----

void SqlitePrefsAdapter::MigrateFrom(IDataStoreAdapter& dataStoreAdapter, bool force) {
    const std::string source = ::Base::DynamicTypeName(dataStoreAdapter);
    // The mark is kept in the source and not in this database, so it is the source that counts as
    // migrated. Only its presence is tested, not whether it is true.
    if (dataStoreAdapter.HasKey(MigrationCompletedKey) && !force) {
        logger_.Warn("Adapter {0} already migrated", source);
        return;
    }
    const std::vector<std::string> keys = dataStoreAdapter.GetKeys();
    // An empty source is not marked, so a later call looks at it again.
    if (keys.empty()) {
        logger_.Warn("There is no data to migrate from {0}", source);
        return;
    }
    logger_.Debug("Starting migration process for adapter {0}", source);
    for (const std::string& key : keys) {
        // Each value keeps the kind the source gives it, and a key that already exists here is
        // overwritten. A value of a kind that cannot be stored throws out of the loop before the
        // mark is set, so the next call starts the migration anew.
        SetItem(key, dataStoreAdapter.GetItem(key, ::Base::Value()));
    }
    logger_.Debug("Marking adapter as migrated.");
    dataStoreAdapter.SetBool(MigrationCompletedKey, true, false);
    // The source may hold writes back until told to store them, and the mark has to last beyond
    // this run.
    dataStoreAdapter.PersistData();
}

}  // namespace Corvane::Framework::Services::Persistence::Adapters
