/*
 * Holds stateless helpers for colour texts, delayed calls, the clock, random signs and free disk
 * space. The delayed calls share one pattern: a coroutine waits and then runs the action, and
 * SceneAttachment keeps it going. Malformed colours and failed file system queries are reported by
 * exceptions.
 */
#include "game/rules/Util.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <limits>
#include <system_error>
#include <utility>

#include "base/DateTime.h"
#include "base/Format.h"
#include "base/Hex.h"
#include "framework/core/Scene/SceneAttachment.h"

namespace {

using Corvane::Framework::Core::Scene::SceneAttachment;

// The byte of the two hexadecimal digits at index of hex.
std::uint8_t HexByte(std::string_view hex, std::size_t index) {
    // The caller must ensure that index + 1 lies inside the text; HexToColor does so by its length
    // checks.
    const int high = Base::HexDigitValue(hex[index]);
    const int low = Base::HexDigitValue(hex[index + 1]);
    if (high < 0 || low < 0) {
        throw HexColorFormatError(
            Base::Format("\"{0}\" is not a colour: characters {1} and {2} are not hexadecimal",
                         std::string(hex), index, index + 1));
    }
    // The first digit is the high half: "80" gives 8 * 16 + 0 = 128, and "FF" gives 255, the most
    // a byte holds.
    return static_cast<std::uint8_t>(high * 16 + low);
}

}  // namespace

Engine::Color Util::HexToColor(std::string_view hex) {
    if (hex.size() < 6) {
        throw HexColorFormatError(Base::Format(
            "\"{0}\" is not a colour: it needs at least six hexadecimal digits", std::string(hex)));
    }
    const std::uint8_t r = HexByte(hex, 0);
    const std::uint8_t g = HexByte(hex, 2);
    const std::uint8_t b = HexByte(hex, 4);
    // Seven characters are treated like six, since a lone seventh digit makes no pair.
    const std::uint8_t a = hex.size() == 8 ? HexByte(hex, 6) : std::uint8_t{255};
    return Engine::Color32(r, g, b, a);
}

std::string Util::ColorToHex(Engine::Color32 color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(8);
    for (const std::uint8_t byte : {color.r, color.g, color.b, color.a}) {
        // High half first, the order HexByte reads, so HexToColor recovers the same four bytes.
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

double Util::EpochNow() {
    // Dividing as a double keeps the milliseconds: 1500 becomes 1.5.
    return static_cast<double>(Base::Clock::UnixMillisecondsNow()) / 1000.0;
}

int Util::RandomSign() {
    static const std::vector<int> kSigns{-1, 1};
    return RandomFromArray(kSigns);
}

void Util::CallTimeDelayed(float delay, Action action) {
    SceneAttachment::AttachCoroutine(WaitOnAction(delay, std::move(action)));
}

Engine::TaskHandle Util::CallRealTimeDelayed(float delay, Action action) {
    return SceneAttachment::AttachCoroutine(WaitRealTimeOnAction(delay, std::move(action)));
}

void Util::CallFrameDelayed(int delay, Action action) {
    SceneAttachment::AttachCoroutine(PerformAfterFrame(delay, std::move(action)));
}

// The action is taken by value so that it lives in the coroutine's own state; a reference could
// dangle once the caller has returned during the wait.
Engine::Coroutine Util::WaitOnAction(float delay, Action action) {
    co_await Engine::WaitForSeconds{delay};
    action();
}

Engine::Coroutine Util::WaitRealTimeOnAction(float delay, Action action) {
    co_await Engine::WaitForSecondsRealtime{delay};
    action();
}

Engine::Coroutine Util::PerformAfterFrame(int delay, Action action) {
    for (int i = 0; i < delay; ++i) {
        co_await Engine::NextFrame{};
    }
    action();
}

std::string Util::GetSystemRootDirectoryPath() {
    return "/";
}

std::string Util::GetSystemDataDirectoryPath() {
    return "/var/lib";
}

std::int64_t Util::GetAvailableBytes(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot read the file system of " + path);
    }
    // f_bavail counts the blocks open to unprivileged processes in units of f_frsize, so these two
    // belong together.
    const auto blocks = static_cast<unsigned long long>(info.f_bavail);
    const auto blockSize = static_cast<unsigned long long>(info.f_frsize);
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    // Tested by division because the product itself could wrap. With blocks of 4096 bytes, up to
    // 2251799813685247 blocks fit; a larger count is reported as the largest int64 value. The zero
    // test guards the division, and a zero block size yields 0 bytes.
    if (blockSize != 0 && blocks > kMax / blockSize) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(blocks * blockSize);
}
