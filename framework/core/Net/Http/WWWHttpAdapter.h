#pragma once

#include <memory>

#include "engine/Coroutine.h"
#include "framework/core/Net/Http/AbstractHttpAdapter.h"

namespace Corvane::Framework::Core::Network::Http {

// GET and POST go through the engine's one-shot request, timed by the adapter itself in scaled
// frame time: past the request's time-out the caller gets ResponseData::TimeoutResponse() and
// the transfer is abandoned. Every failure of these reports Client, and StatusCode stays 0.
// PUT goes through the engine's web request with its own time-out in whole seconds.
class WWWHttpAdapter final : public AbstractHttpAdapter {
public:
    WWWHttpAdapter(std::shared_ptr<Scene::ICoroutineController> coroutineController, float timeoutSeconds);

    Engine::Coroutine ProcessRequest(RequestData request) override;

    Engine::Coroutine EnginePutRequest(RequestData request);
};

}  // namespace Corvane::Framework::Core::Network::Http
