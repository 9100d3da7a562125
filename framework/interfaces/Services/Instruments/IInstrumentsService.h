#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/core/Services/Base/IService.h"

namespace Corvane::Framework::Services::Instruments {

// Facts the device cannot know by itself: its public IP address, its location and the server's
// time. Each call returns at once; exactly one of its two callbacks runs later on the main thread.
class IInstrumentsService : public Core::Services::Base::IService {
public:
    using ErrorCallback = std::function<void()>;
    using PublicIpCallback = std::function<void(const std::string& ipAddress)>;
    using PublicIpAndLocationCallback = std::function<void(
        const std::string& ipAddress, const std::string& country, const std::string& location)>;
    using ServerTimestampCallback = std::function<void(std::int64_t epochSeconds)>;

    virtual void GetPublicIp(PublicIpCallback successCallback, ErrorCallback errorCallback) = 0;
    virtual void GetPublicIpAndLocation(PublicIpAndLocationCallback successCallback,
                                        ErrorCallback errorCallback) = 0;
    virtual void GetServerTimestamp(ServerTimestampCallback successCallback, ErrorCallback errorCallback) = 0;
};

}  // namespace Corvane::Framework::Services::Instruments
