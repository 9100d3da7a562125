#pragma once

namespace Corvane::Framework::Services::CrashReporter {

class CrashReporterServiceConsts {
public:
    // The configuration context of the service; both keys are required.
    class Context {
    public:
        static constexpr const char* Name = "ctx/crashreporterservice";
        // An AdapterNames value.
        static constexpr const char* KeyAdapter = "Adapter";
        // The adapter's options as std::shared_ptr<ICrashReporterAdapterOptions> (an
        // std::shared_ptr<CrashReporterSdkAdapterOptions> is taken as well); for Sdk a
        // CrashReporterSdkAdapterOptions or a class derived from it.
        static constexpr const char* KeyAdapterOptions = "AdapterOptions";
    };

    // The adapters the service can build.
    enum class AdapterNames {
        // The crash-reporting SDK adapter.
        Sdk = 0,
    };
};

}  // namespace Corvane::Framework::Services::CrashReporter
