#pragma once

#include <string>
#include <utility>

#include "framework/core/Net/Rest/Request/RestBaseRequest.h"

namespace Corvane::Framework::Services::OFAC {

// One address to check. Only the address goes out; nothing of the base record is sent.
class CheckIpRequest : public Core::Network::Rest::Request::RestBaseRequest {
public:
    explicit CheckIpRequest(std::string ip) : ip_(std::move(ip)) {}

    const std::string& Ip() const { return ip_; }

private:
    std::string ip_;
};

}  // namespace Corvane::Framework::Services::OFAC
