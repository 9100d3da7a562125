#pragma once

namespace Corvane::Framework::Services::Persistence {

class PersistencyServiceConsts {
public:
    // The version of the persistence package.
    static constexpr const char* SdkVersion = "4.0.0";
};

}  // namespace Corvane::Framework::Services::Persistence
