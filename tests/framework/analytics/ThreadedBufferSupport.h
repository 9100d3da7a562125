#pragma once

// The threaded buffers' tests run with each of the two kinds: the kind as the test's parameter,
// its name in the test's name, and the buffer of that kind.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "base/EnumNames.h"
#include "framework/analytics/BufferAsync.h"
#include "framework/analytics/BufferAsyncThreadOptimized.h"

namespace Corvane::Framework::Services::Analytics::SDK::Enums {

// The kind's name where GoogleTest prints the parameter.
inline void PrintTo(BufferType type, std::ostream* out) {
    *out << Base::EnumName(type);
}

}  // namespace Corvane::Framework::Services::Analytics::SDK::Enums

namespace AnalyticsTest {

namespace SDK = Corvane::Framework::Services::Analytics::SDK;

inline std::unique_ptr<SDK::ThreadedBuffer> NewThreadedBuffer(SDK::Enums::BufferType type,
                                                              const std::string& file,
                                                              std::shared_ptr<SDK::ZVAConfig> config,
                                                              SDK::Adapters::SceneAdapter* adapter) {
    if (type == SDK::Enums::BufferType::Async) {
        return std::make_unique<SDK::BufferAsync>(file, std::move(config), adapter);
    }
    return std::make_unique<SDK::BufferAsyncThreadOptimized>(file, std::move(config), adapter);
}

inline std::string BufferTypeName(const ::testing::TestParamInfo<SDK::Enums::BufferType>& info) {
    return Base::EnumName(info.param);
}

inline const auto kThreadedBufferTypes =
    ::testing::Values(SDK::Enums::BufferType::Async, SDK::Enums::BufferType::AsyncThreadOptimized);

}  // namespace AnalyticsTest
