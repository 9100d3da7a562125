#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/core/Net/Http/IHttpAdapter.h"
#include "framework/core/Net/Rest/Response/RestErrorResponse.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/IService.h"
#include "game/rules/Services/GetUTCTimeAPIResponse.h"

// The current UTC time asked of the time endpoint (a deployment setting), registered under its
// own class. Nothing in the game asks it yet.
class TimeService : public Corvane::Framework::Core::Services::Base::AbstractService,
                    public Corvane::Framework::Core::Services::Base::IService {
public:
    using SuccessHandler = std::function<void(const GetUTCTimeAPIResponse&)>;
    using ErrorHandler =
        std::function<void(const Corvane::Framework::Core::Network::Rest::Response::RestErrorResponse&)>;

    // Requests time out after this many seconds.
    static constexpr float TimeoutSeconds = 15.0f;

    // Over the engine's simple web requests (a new frame-task controller, TimeoutSeconds) unless
    // an adapter is given.
    explicit TimeService(
        std::string endpoint,
        std::shared_ptr<Corvane::Framework::Core::Network::Http::IHttpAdapter> adapter = nullptr);

    void Awake() override {}
    void Start() override {}
    void Destroy() override {}

    // GET of the endpoint (no path, no headers); the reply reaches one of the handlers on the main
    // thread in a later frame: an HTTP, network or time-out failure goes to onError as the REST
    // error of its message, kind and body; a body that is not the reply's JSON goes to onError as
    // the generic parse error; otherwise the parsed reply (its body as rawResponse) goes to
    // onSuccess. payload is not used. No endpoint set: onError at once.
    void GetCurrentServerUTC(const std::string& payload, SuccessHandler onSuccess, ErrorHandler onError);

    const std::string& endpoint() const { return endpoint_; }

    std::shared_ptr<Corvane::Framework::Core::Network::Http::IHttpAdapter> httpAdapter;

private:
    std::string endpoint_;
};
