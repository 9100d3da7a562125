/*
 * Keeps one process-wide set of ad settings in memory, filled value by value or from a JSON text.
 * The public getters and setters all reach the same object through Current(), without locking.
 * Load works on a copy of that object and puts it in place only after the whole text has passed
 * its checks, so a rejected text leaves no trace. LoadFile reads the bytes of a file and leaves
 * the rest to Load.
 */
#include "framework/ads/AdsSettings.h"

#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/OrderedMap.h"
#include "base/Reset.h"

namespace Corvane::Framework::Services::Advertising {

namespace {

using Json = nlohmann::json;

constexpr std::array<AdDeviceType, 2> kDeviceTypes{AdDeviceType::Mobile, AdDeviceType::Tablet};
constexpr std::array<AdType, 3> kTestTypes{AdType::Banner, AdType::Interstitial, AdType::RewardedVideo};

struct Values {
    // By device type, then by format (Unkown included, never set by a file).
    std::array<std::array<std::string, 4>, 2> testAdUnitIds;
    Base::OrderedMap<std::string, std::string> testCredentials;
    Base::OrderedMap<std::string, std::string> classNames;
    std::string facebookHelperClassName;
    std::optional<ScreenMetrics> screen;
};

// The first call creates the values and registers their reset; the static bool is there so that
// the registration runs once. The reset assigns fresh Values to the same object, which is static
// and so needs no capture in the lambda.
Values& Current() {
    static Values values;
    static const bool registered =
        Base::RegisterReset("Corvane.Framework.Services.Advertising.AdsSettings", [] { values = Values(); });
    (void)registered;
    return values;
}

// Uses the numeric values of both enums as indexes into the 2 by 4 table and returns null outside
// it. A negative value would wrap to a huge size_t, so the upper bounds catch it too.
std::string* TestIdSlot(Values& values, AdDeviceType deviceType, AdType adType) {
    const auto device = static_cast<std::size_t>(deviceType);
    const auto type = static_cast<std::size_t>(adType);
    if (device >= values.testAdUnitIds.size() || type >= values.testAdUnitIds[0].size()) {
        return nullptr;
    }
    return &values.testAdUnitIds[device][type];
}

// Every member of an object of texts into the map; false when one is not a text.
bool ReadTexts(const Json& object, Base::OrderedMap<std::string, std::string>& into) {
    if (!object.is_object()) {
        return false;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().is_string()) {
            return false;
        }
        // Merges into the map: a name already there gets the new text, and names the object leaves
        // out keep theirs. Members before a wrong one are already written when false is returned,
        // so the caller must pass a map it can discard.
        into.insert_or_assign(it.key(), it.value().get<std::string>());
    }
    return true;
}

// A missing device or format is skipped and keeps its earlier id, while a wrong shape ends the
// reading with false. For example, {"Tablet": {"Banner": "x"}} changes one cell of the table.
bool ReadTestIds(const Json& object, Values& into) {
    if (!object.is_object()) {
        return false;
    }
    for (AdDeviceType deviceType : kDeviceTypes) {
        auto device = object.find(Base::EnumName(deviceType));
        if (device == object.end()) {
            continue;
        }
        if (!device->is_object()) {
            return false;
        }
        for (AdType adType : kTestTypes) {
            auto id = device->find(Base::EnumName(adType));
            if (id == device->end()) {
                continue;
            }
            if (!id->is_string()) {
                return false;
            }
            *TestIdSlot(into, deviceType, adType) = id->get<std::string>();
        }
    }
    return true;
}

// All three members must be present. Width and height must be JSON integers, so 1080.0 is refused,
// but dpi may be whole or fractional.
bool ReadScreen(const Json& object, Values& into) {
    if (!object.is_object()) {
        return false;
    }
    auto width = object.find("width");
    auto height = object.find("height");
    auto dpi = object.find("dpi");
    if (width == object.end() || height == object.end() || dpi == object.end() ||
        !width->is_number_integer() || !height->is_number_integer() || !dpi->is_number()) {
        return false;
    }
    const auto w = width->get<long long>();
    const auto h = height->get<long long>();
    // Checked as long long before the casts to int, so the casts cannot change the value: 0 and
    // 1000000 pass, -1 and 1000001 fail.
    if (w < 0 || h < 0 || w > 1000000 || h > 1000000) {
        return false;
    }
    into.screen = ScreenMetrics{static_cast<int>(w), static_cast<int>(h), dpi->get<float>()};
    return true;
}

}  // namespace

std::string AdsSettings::TestAdUnitId(AdDeviceType deviceType, AdType adType) {
    const std::string* slot = TestIdSlot(Current(), deviceType, adType);
    return slot ? *slot : std::string();
}

// A pair outside the table is ignored without a sign to the caller.
void AdsSettings::TestAdUnitId(AdDeviceType deviceType, AdType adType, std::string adUnitId) {
    if (std::string* slot = TestIdSlot(Current(), deviceType, adType)) {
        *slot = std::move(adUnitId);
    }
}

// Returns a copy, so later changes to the map do not affect it. A credential set to "" is still
// present here, unlike a class name, where unset and empty look the same.
std::optional<std::string> AdsSettings::TestCredential(std::string_view name) {
    const std::string* value = Current().testCredentials.get(std::string(name));
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

void AdsSettings::TestCredential(std::string_view name, std::string value) {
    Current().testCredentials.insert_or_assign(std::string(name), std::move(value));
}

std::string AdsSettings::AdapterConfigurationClassName(std::string_view adapter) {
    const std::string* value = Current().classNames.get(std::string(adapter));
    return value ? *value : std::string();
}

void AdsSettings::AdapterConfigurationClassName(std::string_view adapter, std::string className) {
    Current().classNames.insert_or_assign(std::string(adapter), std::move(className));
}

std::string AdsSettings::FacebookAndroidHelperClassName() {
    return Current().facebookHelperClassName;
}

void AdsSettings::FacebookAndroidHelperClassName(std::string className) {
    Current().facebookHelperClassName = std::move(className);
}

std::optional<ScreenMetrics> AdsSettings::Screen() {
    return Current().screen;
}

void AdsSettings::Screen(std::optional<ScreenMetrics> screen) {
    Current().screen = screen;
}

bool AdsSettings::Load(std::string_view jsonText) {
    // The last argument turns parse exceptions off; bad syntax gives a discarded value instead,
    // which the next check turns into false.
    const Json root = Json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        return false;
    }
    // Starting from the current values lets a file set only some members and keep the others. The
    // early returns below simply drop this copy.
    Values next = Current();
    if (auto it = root.find("testAdUnitIds"); it != root.end() && !ReadTestIds(*it, next)) {
        return false;
    }
    if (auto it = root.find("testCredentials"); it != root.end() && !ReadTexts(*it, next.testCredentials)) {
        return false;
    }
    if (auto it = root.find("adapterConfigurationClassNames");
        it != root.end() && !ReadTexts(*it, next.classNames)) {
        return false;
    }
    if (auto it = root.find("facebookAndroidHelperClassName"); it != root.end()) {
        if (!it->is_string()) {
            return false;
        }
        next.facebookHelperClassName = it->get<std::string>();
    }
    if (auto it = root.find("screen"); it != root.end() && !ReadScreen(*it, next)) {
        return false;
    }
    Current() = std::move(next);
    return true;
}

bool AdsSettings::LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // An empty file leaves this text empty, which is not valid JSON, so Load answers false.
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return false;
    }
    return Load(text.str());
}

void AdsSettings::Clear() {
    Current() = Values();
}

}  // namespace Corvane::Framework::Services::Advertising
