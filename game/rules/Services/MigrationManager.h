#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/Services/MigrationBlock.h"
#include "game/rules/Services/SaveData.h"

// Brings the data of a saved game from its stored version up through the registered steps.
//
//     MigrationManager manager(record.version, record.data);
//     (void)manager.AddMigration("1.0", "1.1", step);
//     record.data = manager.Execute([] { ... });
class MigrationManager {
public:
    MigrationManager(const std::string& dataVersion, SaveData::Data data);

    // Registers a step; false, with an error line, when a version is not a dotted numeric
    // version or `to` is not above `from` (such a step would never let the chain end).
    [[nodiscard]] bool AddMigration(const std::string& from, const std::string& to,
                                    MigrationBlock::Function migrationFunction);

    // Runs the chain: from the data's version, the step with the smallest `from` at or above the
    // version (the first registered of equal ones), then again from that step's `to`, until no step
    // is left. A step that throws is logged, onFail is called and the chain stops, the data as the
    // last step that succeeded left it. Data whose version is not a dotted numeric version runs no
    // step (with a warning). Returns the data.
    SaveData::Data Execute(const std::function<void()>& onFail);

    const std::optional<DataVersion>& dataVersion() const { return dataVersion_; }
    const std::vector<MigrationBlock>& migrations() const { return migrations_; }

private:
    std::string dataVersionText_;
    std::optional<DataVersion> dataVersion_;
    SaveData::Data data_;
    std::vector<MigrationBlock> migrations_;
};
