#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/OrderedMap.h"
#include "framework/ads/Networks/MediatedNetwork.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Advertising {

// Checks a network's configuration values against the network's parameter model and builds the
// configuration. Messages name the parameter and the network adapter's full class name.
class NetworkParameterBuilder {
public:
    // Option flags of a parameter; they combine.
    static constexpr std::int32_t OptOptional = 0;    // may be absent
    static constexpr std::int32_t OptRequired = 1;    // must be set
    static constexpr std::int32_t OptNullable = 2;    // may be set to no value
    static constexpr std::int32_t OptCanBeEmpty = 4;  // may be empty or white space

    // Key to option flags, in the order Build walks them.
    using ParameterModel = Base::OrderedMap<std::string, std::int32_t>;

    // Throws std::invalid_argument for a null or empty model. The model is shared with the
    // network, not copied. requiredParametersShouldExistsToBuild: a failed check makes Build give
    // none (else it throws).
    static NetworkParameterBuilder Create(const MediatedNetwork& network,
                                          std::shared_ptr<ParameterModel> parameterModel,
                                          bool requiredParametersShouldExistsToBuild) {
        return NetworkParameterBuilder(network, std::move(parameterModel),
                                       requiredParametersShouldExistsToBuild);
    }
    NetworkParameterBuilder(const MediatedNetwork& network, std::shared_ptr<ParameterModel> parameterModel,
                            bool requiredParametersShouldExistsToBuild);

    // Sets or replaces a parameter's flags in the shared model.
    NetworkParameterBuilder& AddParameter(const std::string& key, std::int32_t options);
    // Stores a value (none included) for a parameter of the model, replacing an earlier one;
    // throws std::invalid_argument for a parameter the model does not know.
    NetworkParameterBuilder& Set(const std::string& key, std::optional<std::string> value);
    // The values in the order they were first set, texts trimmed of white space at both ends; none,
    // or std::runtime_error with the message, on the first value that fails its flags: a required
    // one never set, one set to none without Nullable, one blank without CanBeEmpty.
    std::shared_ptr<const NetworkConfigurationMap> Build();

private:
    Logging::Logger& _logger;
    // The network adapter's full class name, for the messages.
    std::string _mediatedNetwork;
    bool _requiredParametersShouldExistsToBuild;
    std::shared_ptr<ParameterModel> _parameterModel;
    std::shared_ptr<NetworkConfigurationMap> _values;
};

}  // namespace Corvane::Framework::Services::Advertising
