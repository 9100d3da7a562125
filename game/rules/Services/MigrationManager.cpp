/*
 * Parses dotted versions into comparable parts and carries saved data forward through registered
 * steps. AddMigration checks a step before storing it, and Execute relies on those checks: every
 * stored step has a function and ends above where it starts. Execute then hops from step to step
 * by version, not by registration order, and hands the data to the caller.
 */
#include "game/rules/Services/MigrationManager.h"

#include <exception>
#include <utility>

#include "engine/Debug.h"

std::optional<DataVersion> DataVersion::Parse(std::string_view text) {
    DataVersion version;
    std::size_t count = 0;
    std::size_t pos = 0;
    while (true) {
        // Checked before the parts are written, so a fifth part is refused instead of landing
        // outside the array.
        if (count == version.parts.size()) {
            return std::nullopt;
        }
        const std::size_t dot = text.find('.', pos);
        const std::string_view part = text.substr(pos, dot == std::string_view::npos ? dot : dot - pos);
        // A trailing dot leaves an empty last part, so "1.2." fails here. Eighteen digits always
        // fit a long long, so the sum below cannot overflow.
        if (part.empty() || part.size() > 18) {
            return std::nullopt;
        }
        long long value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
        }
        version.parts[count++] = value;
        if (dot == std::string_view::npos) {
            break;
        }
        pos = dot + 1;
    }
    if (count < 2) {
        return std::nullopt;
    }
    return version;
}

MigrationManager::MigrationManager(const std::string& dataVersion, SaveData::Data data)
    : dataVersionText_(dataVersion), dataVersion_(DataVersion::Parse(dataVersion)), data_(std::move(data)) {}

bool MigrationManager::AddMigration(const std::string& from, const std::string& to,
                                    MigrationBlock::Function migrationFunction) {
    const std::optional<DataVersion> fromVersion = DataVersion::Parse(from);
    const std::optional<DataVersion> toVersion = DataVersion::Parse(to);
    if (!fromVersion || !toVersion) {
        Engine::Debug::LogError("Migration step " + from + " -> " + to +
                                " refused: not a dotted numeric version");
        return false;
    }
    // Execute goes on from `to`, so a strict rise here is what makes its loop end.
    if (!(*fromVersion < *toVersion)) {
        Engine::Debug::LogError("Migration step " + from + " -> " + to + " refused: it does not go forward");
        return false;
    }
    if (!migrationFunction) {
        Engine::Debug::LogError("Migration step " + from + " -> " + to + " refused: it has no function");
        return false;
    }
    migrations_.push_back(MigrationBlock{*fromVersion, *toVersion, std::move(migrationFunction)});
    return true;
}

SaveData::Data MigrationManager::Execute(const std::function<void()>& onFail) {
    if (!dataVersion_) {
        Engine::Debug::LogWarning("Saved data of version \"" + dataVersionText_ +
                                  "\" is not of a dotted numeric version: no migration runs");
        return std::move(data_);
    }
    DataVersion v = *dataVersion_;
    while (true) {
        const MigrationBlock* next = nullptr;
        for (const MigrationBlock& block : migrations_) {
            // A missing part is -1, so data "1.2" still takes a step from "1.2.0", but data
            // "1.2.0" passes over a step from "1.2". With steps 1.0 -> 1.3 and 1.1 -> 1.2, data
            // 1.0 takes the first and the second never runs.
            if (block.from >= v && (!next || block.from < next->from)) {
                next = &block;
            }
        }
        if (!next) {
            break;
        }
        try {
            // The step works on a copy, so one that throws halfway leaves data_ as it was.
            data_ = next->function(data_);
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("Migration step failed: ") + e.what());
            if (onFail) {
                onFail();
            }
            break;
        } catch (...) {
            Engine::Debug::LogError("Migration step failed: unknown exception");
            if (onFail) {
                onFail();
            }
            break;
        }
        v = next->to;
    }
    // The data is moved out of the manager, so Execute is good for one call.
    return std::move(data_);
}
