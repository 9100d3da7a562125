#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/TypeName.h"
#include "framework/ads/Networks/MediatedNetwork.h"
#include "framework/ads/Networks/NetworkParameterBuilder.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"

namespace Corvane::Framework::Services::Advertising {

// The base of the network adapters: a network entry with the parameter model of its
// configuration. A concrete adapter sets its entry up and builds its configuration in its
// constructor; missing, none or blank credentials leave the configuration none.
class MediatedNetworkAdapter : public MediatedNetwork {
public:
    // Key to option flags (NetworkParameterBuilder).
    const NetworkParameterBuilder::ParameterModel& ParameterModel() const { return *_parameterModel; }

    // The texts as a JSON array without white space ("[\"a\",\"b\"]"); none for none.
    static std::optional<std::string> JsonArrayText(const std::optional<std::vector<std::string>>& items);

protected:
    explicit MediatedNetworkAdapter(NetworkParameterBuilder::ParameterModel parameterModel)
        : _parameterModel(
              std::make_shared<NetworkParameterBuilder::ParameterModel>(std::move(parameterModel))) {}

    void InitPredefined(PredefinedNetwork network) { Predefined = network; }
    // The class name is a setting (AdsSettings::AdapterConfigurationClassName) under the
    // adapter's own class name.
    void InitGeneric(const std::string& adapter);

    // A builder over this adapter's model that gives none on a failed check. Only from the
    // constructor of the concrete adapter, which the messages name.
    NetworkParameterBuilder CreateBuilder() const {
        return NetworkParameterBuilder::Create(*this, _parameterModel, true);
    }

    // Creates and loads the listener service, under its own class, unless the service locator
    // holds it already. Loading boots it at once; a failed boot is the locator's to log, and a
    // listener whose boot failed cannot be loaded a second time (logged at Error).
    template <class Listener>
    static void LoadListenerOnce() {
        auto& locator = Core::Services::Base::ServiceLocator::Instance();
        if (locator.HasService<Listener>()) {
            return;
        }
        Core::Services::Base::ServiceBatch batch;
        batch.Add<Listener>(std::make_shared<Listener>());
        try {
            // Without a configuration function the answer is always true.
            (void)locator.LoadServices(batch);
        } catch (const std::invalid_argument& e) {
            LogListenerNotLoaded(Base::TypeName<Listener>(), e);
        }
    }

    std::shared_ptr<NetworkParameterBuilder::ParameterModel> _parameterModel;

private:
    static void LogListenerNotLoaded(const std::string& listener, const std::exception& e);
};

}  // namespace Corvane::Framework::Services::Advertising
