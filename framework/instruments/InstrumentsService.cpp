/*
 * Turns adapter replies into the simple callbacks of IInstrumentsService. Awake has to run first
 * unless the adapters were passed in, since each request goes through one of them. A request
 * passes two lambdas to its adapter: one checks the reply and calls the success or error callback,
 * the other maps a REST error to the error callback. An exception while the request is issued is
 * logged and also ends in the error callback, so callers do not have to catch it.
 */
#include "framework/instruments/InstrumentsService.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "framework/core/Net/Rest/RestAdapterData.h"
#include "framework/instruments/CorvaneInstrumentsServiceLocationApiAdapter.h"
#include "framework/instruments/CorvaneInstrumentsServiceTimeApiAdapter.h"
#include "framework/instruments/InstrumentsServiceConsts.h"

namespace Corvane::Framework::Services::Instruments {

namespace {

using Core::Network::Rest::RestAdapterData;
using Core::Network::Rest::Response::RestErrorResponse;

// Replies are taken as they come: the service asks with the check skipped.
constexpr bool kSkipValidation = true;

// An empty error callback is skipped, so a caller may leave it out.
void Call(const IInstrumentsService::ErrorCallback& callback) {
    if (callback) {
        callback();
    }
}

// Turns a null adapter into an exception. The requests call this inside their try blocks, so a
// request made before Awake is logged and reported through the error callback instead of
// dereferencing null.
template <class Adapter>
Adapter& Require(const std::shared_ptr<Adapter>& adapter) {
    if (!adapter) {
        throw std::logic_error("the instruments service is not awake");
    }
    return *adapter;
}

// A true result also means that the optional holds a value, which the success branches rely on
// when they dereference it.
bool HasAddress(const std::optional<std::string>& ipAddress) {
    return ipAddress && !ipAddress->empty();
}

}  // namespace

InstrumentsService::InstrumentsService() : AbstractService(nullptr, {}) {}

InstrumentsService::InstrumentsService(
    std::shared_ptr<IInstrumentsServiceLocationApiAdapter> locationApiAdapter,
    std::shared_ptr<IInstrumentsServiceTimeApiAdapter> timeApiAdapter)
    : AbstractService(nullptr, {}),
      _locationApiAdapter(std::move(locationApiAdapter)),
      _timeApiAdapter(std::move(timeApiAdapter)) {}

// The service returned has no adapters yet; they come with Awake.
std::shared_ptr<IInstrumentsService> InstrumentsService::Create() {
    return std::make_shared<InstrumentsService>();
}

void InstrumentsService::Awake() {
    using Consts = InstrumentsServiceConsts;
    // Each adapter is tested on its own, so a caller may supply one and leave the other null, and
    // a repeated Awake keeps both. The URL map is built from the settings as they stand now; a URL
    // set later does not reach an adapter that already exists.
    if (!_locationApiAdapter) {
        _locationApiAdapter = std::make_shared<CorvaneInstrumentsServiceLocationApiAdapter>(
            RestAdapterData(Consts::ServiceModuleName, Consts::SdkVersion,
                            Consts::LocationApi::SharedSecret(), Consts::LocationApi::UrlMappings(), false));
    }
    if (!_timeApiAdapter) {
        _timeApiAdapter = std::make_shared<CorvaneInstrumentsServiceTimeApiAdapter>(
            RestAdapterData(Consts::ServiceModuleName, Consts::SdkVersion, Consts::TimeApi::SharedSecret,
                            Consts::TimeApi::UrlMappings(), false));
    }
}

void InstrumentsService::GetPublicIp(PublicIpCallback successCallback, ErrorCallback errorCallback) {
    // The try block covers only the issuing of the request. The handlers run later on the main
    // thread, so an exception thrown in a callback then is not caught here.
    try {
        Require(_locationApiAdapter)
            .GetPublicIp(
                [successCallback, errorCallback](const GetPublicIpResponse& response) {
                    // A reply that arrived but has no address counts as a failure. With an address
                    // and an empty success callback nothing is called.
                    if (!HasAddress(response.ipAddress)) {
                        Call(errorCallback);
                    } else if (successCallback) {
                        successCallback(*response.ipAddress);
                    }
                },
                [errorCallback](const RestErrorResponse&) { Call(errorCallback); }, kSkipValidation);
    } catch (...) {
        logger().Error("An exception occured during adapter.GetPublicIp remote call.",
                       std::current_exception());
        // errorCallback is still usable here because the lambdas captured copies of it.
        Call(errorCallback);
    }
}

void InstrumentsService::GetPublicIpAndLocation(PublicIpAndLocationCallback successCallback,
                                                ErrorCallback errorCallback) {
    try {
        Require(_locationApiAdapter)
            .GetPublicIpAndLocation(
                [successCallback, errorCallback](const GetPublicIpAndLocationResponse& response) {
                    // The address alone decides between success and error.
                    if (!HasAddress(response.ipAddress)) {
                        Call(errorCallback);
                    } else if (successCallback) {
                        // A missing country or location is passed as empty text. The reply's city
                        // is not handed on.
                        successCallback(*response.ipAddress, response.country.value_or(std::string()),
                                        response.location.value_or(std::string()));
                    }
                },
                [errorCallback](const RestErrorResponse&) { Call(errorCallback); }, kSkipValidation);
    } catch (...) {
        logger().Error("An exception occured during adapter.GetPublicIpAndLocation remote call.",
                       std::current_exception());
        Call(errorCallback);
    }
}

void InstrumentsService::GetServerTimestamp(ServerTimestampCallback successCallback,
                                            ErrorCallback errorCallback) {
    try {
        // Needs only the time adapter, so it works whether or not the location adapter is there.
        Require(_timeApiAdapter)
            .GetServerTimestamp(
                [successCallback, errorCallback](const GetServerTimestampResponse& response) {
                    // The bound is exclusive: a timestamp of 1 is passed on, while 0 and -1 call
                    // the error callback.
                    if (response.responseTimestamp <= 0) {
                        Call(errorCallback);
                    } else if (successCallback) {
                        successCallback(response.responseTimestamp);
                    }
                },
                [errorCallback](const RestErrorResponse&) { Call(errorCallback); }, kSkipValidation);
    } catch (...) {
        logger().Error("An exception occured during adapter.GetServerTimestamp remote call.",
                       std::current_exception());
        Call(errorCallback);
    }
}

}  // namespace Corvane::Framework::Services::Instruments
