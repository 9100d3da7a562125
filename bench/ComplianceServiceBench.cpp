// The compliance service's consent queries, which the ad, analytics and social services ask often.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "base/Reset.h"
#include "base/Text.h"
#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "framework/app/Services/Compliance/EngineComplianceListenerService.h"
#include "framework/app/ZVApp.h"
#include "framework/compliance/Core/Compliance/QNDLCoreComplianceService.h"
#include "framework/consent/Adapters/CorvaneComplianceAdapter.h"
#include "framework/consent/ComplianceService.h"
#include "framework/consent/UI/ComplianceCanvas.h"
#include "framework/core/Common/StringExtensions.h"
#include "framework/core/Context/ContextBuilder.h"
#include "framework/core/Crypto/CryptoExtensions.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/instruments/InstrumentsService.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/PersistencyService.h"
#include "framework/user/UserService.h"
#include "tests/support/SilentAnalyticsService.h"

namespace {

namespace Svc = Corvane::Framework::Services;
using Corvane::Framework::Core::Services::Base::AbstractService;
using Svc::Compliance::ComplianceService;

using SilentAnalytics = TestSupport::SilentAnalyticsService;

class SilentInstruments final : public AbstractService, public Svc::Instruments::IInstrumentsService {
public:
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    void GetPublicIp(PublicIpCallback, ErrorCallback error) override { error(); }
    void GetPublicIpAndLocation(PublicIpAndLocationCallback, ErrorCallback error) override { error(); }
    void GetServerTimestamp(ServerTimestampCallback, ErrorCallback error) override { error(); }
};

class SilentCoreCompliance final : public AbstractService,
                                   public Corvane::Framework::Core::Compliance::IQNDLCoreComplianceService {
public:
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    void AddOnServiceInitialized(const ServiceInitializedHandler&) override {}
    void RemoveOnServiceInitialized(const ServiceInitializedHandler&) override {}
    void AddOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler&) override {}
    void RemoveOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler&) override {}
    std::shared_ptr<
        Corvane::Framework::Core::Compliance::Services::PersonalDataAccess::IQNDLPersonalDataAccessService>
    PersonalDataAccessService() override {
        return nullptr;
    }
    bool Initialized() override { return true; }
    bool IsAnalyticsMMPSDKLoadAuthorized() override { return true; }
    bool IsIDFAAccessAuthorized() override { return false; }
    bool IsAppleAppTrackingTransparencyOnBoardingDisplayedOnAppStartBefore() override { return false; }
    bool IsAppleAppTrackingSupportedOnCurrentDevice() override { return false; }
    void ShowAppleAppTrackingTransparencyPopup(OnboardingViewController) override {}
    void RequestUserConsentForAppleAppTrackingTransparency(OnboardingViewController) override {}
    void OpenAppleAppTrackingTransparencyPreferencesInSettings() override {}
    bool IsAppleAppTrackingTransparencyConsentAuthorized() override { return false; }
    bool IsAppleAppTrackingTransparencyConsentDeniedOrRestricted() override { return false; }
    Corvane::Framework::AppTrackingTransparency::AppTrackingAuthorizationStatus
    AppleAppTrackingTransparencyUserConsentStatus() override {
        return Corvane::Framework::AppTrackingTransparency::AppTrackingAuthorizationStatus::NotDetermined;
    }
};

// A booted service of a returning player in the EEA who granted consent, without a canvas and
// offline (the boot makes no request).
struct Booted {
    Booted() {
        Engine::Application::internetReachability(Engine::NetworkReachability::NotReachable);
        auto persistence = std::make_shared<Svc::Persistence::PersistencyService>(
            std::vector<std::shared_ptr<Svc::Persistence::Adapters::IDataStoreAdapter>>{});
        persistence->SetBool(ComplianceService::Keys::TermsOfServicesStatus, true, false);
        persistence->SetString(ComplianceService::Keys::OriginalLocale, "en_US", false);
        persistence->SetInt(ComplianceService::Keys::ConsentStatus, 1, false);
        persistence->SetInt(ComplianceService::Keys::CcpaStatus, 1, false);
        service = std::make_shared<ComplianceService>();
        Corvane::Framework::Core::Services::Base::ServiceBatch batch;
        batch.Add<Svc::Persistence::IPersistencyService>(persistence)
            .Add<Svc::User::IUserService>(std::make_shared<Svc::User::UserService>())
            .Add<Svc::Analytics::IAnalyticsService>(std::make_shared<SilentAnalytics>())
            .Add<Svc::Instruments::IInstrumentsService>(std::make_shared<SilentInstruments>())
            .Add<Corvane::Framework::Core::Compliance::IQNDLCoreComplianceService>(
                std::make_shared<SilentCoreCompliance>())
            .Add<Svc::Compliance::IComplianceService>(service);
        ok = Corvane::Framework::Core::Services::Base::ServiceLocator::Instance().LoadServices(batch);
    }
    Bench::QuietSingletons quiet;
    Engine::Player player;
    std::shared_ptr<ComplianceService> service;
    bool ok = false;
};

template <class F>
double CallsPerSecond(F&& fn) {
    std::vector<double> samples;
    for (int round = 0; round < 21; ++round) {
        constexpr int kCalls = 200000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            fn();
        }
        samples.push_back(kCalls /
                          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return Bench::MedianOf(std::move(samples));
}

void BM_ComplianceCurrentStatus(benchmark::State& state) {
    Booted booted;
    if (!booted.ok) {
        state.SkipWithError("the services did not load");
        return;
    }
    ComplianceService& service = *booted.service;
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.GetCurrentComplianceConsentStatus());
    }
    const double rate =
        CallsPerSecond([&] { benchmark::DoNotOptimize(service.GetCurrentComplianceConsentStatus()); });
    state.counters["calls/s"] = rate;
    Bench::Report({"compliance: GetCurrentComplianceConsentStatus", rate, "calls/s",
                   Bench::Target::AtLeast(5e6), "", NAN, Bench::Target::Any()});
}
BENCHMARK(BM_ComplianceCurrentStatus);

void BM_ComplianceGdprApplies(benchmark::State& state) {
    Booted booted;
    if (!booted.ok) {
        state.SkipWithError("the services did not load");
        return;
    }
    ComplianceService& service = *booted.service;
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.IsGDPRApplies());
    }
    const double rate = CallsPerSecond([&] { benchmark::DoNotOptimize(service.IsGDPRApplies()); });
    state.counters["calls/s"] = rate;
    Bench::Report({"compliance: IsGDPRApplies", rate, "calls/s", Bench::Target::AtLeast(5e6), "", NAN,
                   Bench::Target::Any()});
}
BENCHMARK(BM_ComplianceGdprApplies);

// The consent backend on 127.0.0.1: every request, read up to the end of its body, is answered
// with the legal version the player accepted, signed without a secret (as the client checks it
// when none is set). One connection at a time, kept alive.
class LegalServer {
public:
    LegalServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
            ::listen(listen_, 16) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            throw std::runtime_error("bench server: cannot listen on 127.0.0.1");
        }
        port_ = ntohs(addr.sin_port);
        const std::string version = "1700000000";
        const std::string body =
            nlohmann::json{
                {"status", "ok"},
                {"version", version},
                {"header", Corvane::Framework::Core::Common::StringExtensions::ToBase64(
                               Corvane::Framework::Core::Crypto::CryptoExtensions::ToMD5(version + "-"))}}
                .dump();
        answer_ = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\n\r\n" + body;
        thread_ = std::thread([this] { Serve(); });
    }
    ~LegalServer() {
        stopping_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        if (const int fd = client_.load(); fd >= 0) {
            ::shutdown(fd, SHUT_RDWR);
        }
        thread_.join();
    }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int Answered() const { return answered_; }

private:
    void Serve() {
        while (!stopping_) {
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            client_ = fd;
            std::string buffer;
            char chunk[4096];
            for (bool open = true; open && !stopping_;) {
                std::size_t headEnd;
                while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
                    const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
                    if (n <= 0) {
                        open = false;
                        break;
                    }
                    buffer.append(chunk, static_cast<std::size_t>(n));
                }
                if (!open) {
                    break;
                }
                std::size_t length = 0;
                const std::string head = ::Base::ToLowerAscii(buffer.substr(0, headEnd));
                if (const auto at = head.find("content-length:"); at != std::string::npos) {
                    length = std::strtoul(head.c_str() + at + 15, nullptr, 10);
                }
                while (buffer.size() < headEnd + 4 + length) {
                    const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
                    if (n <= 0) {
                        open = false;
                        break;
                    }
                    buffer.append(chunk, static_cast<std::size_t>(n));
                }
                if (!open) {
                    break;
                }
                buffer.erase(0, headEnd + 4 + length);
                ++answered_;
                open = ::send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL) ==
                       static_cast<ssize_t>(answer_.size());
            }
            client_ = -1;
            ::close(fd);
        }
    }

    int listen_ = -1;
    int port_ = 0;
    std::string answer_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> client_{-1};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// ZVApp::Init to OnInitCompleted for a returning player (no dialog): the real persistence, user,
// core compliance, engine compliance listener, instruments and compliance services (with its
// canvas, which the boot makes even when no dialog shows), a silent
// analytics service, the attribution and A/B slots empty; frames paced at 60 per second so that
// the boot's legal-version request to the loopback backend is answered in real time.
void BM_ComplianceReturningPlayerBoot(benchmark::State& state) {
    std::vector<double> cpuMs;
    std::vector<double> wallMs;
    double worstFrames = 0;
    bool completedAll = true;
    for (auto _ : state) {
        for (int round = 0; round < 10; ++round) {
            ::Base::ResetAllSingletons();
            Engine::Debug::SetConsoleEnabled(false);
            Bench::TempFolder folder("tessara-compliance-boot-bench");
            Engine::Player player;
            Engine::Application::SetDataPath(folder.Path().string());
            Svc::Compliance::UI::ComplianceCanvas::RegisterTemplates();
            Engine::Application::internetReachability(
                Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
            Engine::WebBackend::Install(std::make_shared<Engine::WebCurlBackend>());
            LegalServer server;
            Svc::Compliance::Adapters::CorvaneComplianceAdapter::ApiOrigin(server.Origin());
            Corvane::Framework::Core::Context::ContextBuilder::Create()
                .BeginContext("QNDLCoreComplianceService")
                .PutData("disable-compliance-gdpr", false, false)
                .PutData("disable-compliance-ccpa", false, false)
                .PutData("disable-compliance-appleatt", false, false)
                .EndContext()
                .BeginContext("AnalyticsService");
            {
                // The returning player's answers, as an earlier start left them.
                Svc::Persistence::PersistencyService earlier(
                    {std::make_shared<Svc::Persistence::Adapters::PlayerPrefsAdapter>(false, "")});
                earlier.Awake();
                earlier.Start();
                const std::string locale = Corvane::Framework::Core::Infra::ApplicationInfo::CurrentLocale();
                earlier.SetBool(ComplianceService::Keys::TermsOfServicesStatus, true, true);
                earlier.SetBool(ComplianceService::Keys::TermsOfServicesStatusSynced, true, true);
                earlier.SetBool(ComplianceService::Keys::LegalVersionSyncedOnce, true, true);
                earlier.SetString(ComplianceService::Keys::AcceptedLegalVersions, R"(["1700000000"])", true);
                earlier.SetString(ComplianceService::Keys::OriginalLocale, locale, true);
                earlier.SetInt(ComplianceService::Keys::ConsentStatus, 1, true);
                earlier.SetBool(ComplianceService::Keys::ConsentStatusSynced, true, true);
                earlier.SetBool(ComplianceService::Keys::ConsentShowedOnce, true, true);
            }
            auto config = std::make_shared<Corvane::Framework::Core::App::ZVAppConfig>("bench-app");
            auto& f = config->ServiceFactory;
            f.UserService = [] { return std::make_shared<Svc::User::UserService>(); };
            f.CoreComplianceService = [] {
                return std::make_shared<Corvane::Framework::Core::Compliance::QNDLCoreComplianceService>();
            };
            f.AnalyticsService = [] { return std::make_shared<SilentAnalytics>(); };
            f.EngineComplianceListenerService =
                Corvane::Framework::Core::App::ZVAppServiceFactory::UnderOwnClass<
                    Corvane::Framework::Core::App::Services::Compliance::EngineComplianceListenerService>();
            f.InstrumentsService = [] { return Svc::Instruments::InstrumentsService::Create(); };
            f.ComplianceService =
                [](Svc::Compliance::ComplianceServiceConsts::DeleteDataFromDevice onDelete) {
                    return std::make_shared<ComplianceService>(std::move(onDelete));
                };
            std::int64_t completedFrame = -1;
            Corvane::Framework::Core::App::ZVApp::AddOnInitCompleted(
                [&completedFrame] { completedFrame = Engine::Time::frameCount(); });

            const std::int64_t startFrame = Engine::Time::frameCount();
            const auto wallStart = std::chrono::steady_clock::now();
            const double cpuStart = ThreadCpuSeconds();
            Corvane::Framework::Core::App::ZVApp::Init(config);
            auto next = wallStart;
            for (int frame = 0; frame < 600 && completedFrame < 0; ++frame) {
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
                player.Step(1.0f / 60);
            }
            const double cpu = ThreadCpuSeconds() - cpuStart;
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            completedAll = completedAll && completedFrame >= 0 && server.Answered() == 1;
            cpuMs.push_back(cpu * 1e3);
            wallMs.push_back(wall * 1e3);
            worstFrames = std::max(worstFrames, static_cast<double>(completedFrame - startFrame));
            Svc::Compliance::Adapters::CorvaneComplianceAdapter::ApiOrigin(std::string());
            Engine::WebBackend::Install(nullptr);
        }
    }
    ::Base::ResetAllSingletons();
    if (!completedAll) {
        state.SkipWithError("a boot did not reach OnInitCompleted after asking for the legal version");
        return;
    }
    const double cpu = Bench::MedianOf(cpuMs);
    const double wall = Bench::MedianOf(wallMs);
    state.counters["frames"] = worstFrames;
    state.counters["cpu_ms"] = cpu;
    state.counters["wall_ms"] = wall;
    Bench::Report({"compliance: ZVApp.Init to OnInitCompleted, returning player (worst of 10)", worstFrames,
                   "frames", Bench::Target::AtMost(10), "", NAN, Bench::Target::Any()});
    Bench::Report({"compliance: ZVApp.Init to OnInitCompleted, main-thread CPU", cpu, "ms",
                   Bench::Target::AtMost(20), "", NAN, Bench::Target::Any()});
    Bench::Report({"compliance: ZVApp.Init to OnInitCompleted, wall time", wall, "ms", Bench::Target::Any(),
                   "", NAN, Bench::Target::Any()});
}
BENCHMARK(BM_ComplianceReturningPlayerBoot)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
