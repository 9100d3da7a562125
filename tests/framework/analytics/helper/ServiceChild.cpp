// The child process of the service kill test: one launch of the application's analytics. With the
// client's settings and the data folder from its environment, it writes "R\n" to its standard
// output, boots the analytics service with its two back ends for the user "user-<round>" (the
// round is its first argument), writes "B\n" once the service is ready (the install, login and
// post_login records have then been handed to the buffer), and steps frames until it is killed
// (or, as a safety net, its parent is gone or a minute has passed).
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/Player.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "framework/analytics/AnalyticsService.h"
#include "framework/analytics/AttributionSdkAnalyticsAdapter.h"
#include "framework/analytics/CorvaneAnalyticsAdapter.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/interfaces/Services/User/IUserService.h"

namespace Analytics = Corvane::Framework::Services::Analytics;
using Corvane::Framework::Core::Context::Context;

namespace {

bool Say(const std::string& line) {
    const std::string text = line + "\n";
    return ::write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

class RoundUser final : public Corvane::Framework::Core::Services::Base::AbstractService,
                        public Corvane::Framework::Services::User::IUserService {
public:
    explicit RoundUser(std::string id) : id_(std::move(id)) {}
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    std::string GetUserId() override { return id_; }
    bool IsFirstInstall() override { return false; }

private:
    std::string id_;
};

void Put(const char* key, ::Base::Value value) {
    (void)Context::GetInstance().PutData("AnalyticsService", key, std::move(value),
                                         true);  // the context exists
}

}  // namespace

int main(int argc, char** argv) {
    const std::string round = argc > 1 ? argv[1] : "0";
    Engine::Player player;
    Engine::WebBackend::Install(std::make_shared<Engine::WebCurlBackend>());
    Context::GetInstance().CreateContext("AnalyticsService", false);
    Put("AdjustAppToken", std::string("q8m2x7k4p9r3"));
    Put("ApplicationId", std::string("com.corvane.tessara"));
    Put("AdjustCustomEventTokenMap", Analytics::AttributionSdkAnalyticsAdapter::TokenMap{});
    Put("PayloadExtras", Analytics::CorvaneAnalyticsAdapter::PayloadExtras{});
    if (!Say("R")) {
        return 2;
    }
    auto user = std::make_shared<RoundUser>("user-" + round);
    auto service = std::make_shared<Analytics::AnalyticsService>();
    for (auto* dependency : service->Dependencies()) {
        if (dependency->Dependency() == typeid(Corvane::Framework::Services::User::IUserService)) {
            dependency->Inject(
                std::static_pointer_cast<Corvane::Framework::Services::User::IUserService>(user));
        }
    }
    service->Awake();
    service->Start();
    if (!service->IsReady() || !Say("B")) {
        return 3;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end && ::getppid() != 1) {
        player.Step(0.001f);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return 0;
}
