/*
 * Finds out whether the device is a tablet and looks up ad units with that in mind. The
 * constructor creates a backend, gives it the configured units and then measures the screen. The
 * backend judges the diagonal, and the answer stays in isTablet_, which later picks the device
 * type for GetAllAdUnitIds, until InitTabletDetection runs again.
 */
#include "framework/ads/AdUnitIDStore.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "base/EnumNames.h"
#include "framework/ads/AdUnitIDStoreBackendFactory.h"
#include "framework/ads/Platform/AdsPlatform.h"
#include "framework/ads/Platform/AndroidActivity.h"

namespace Corvane::Framework::Services::Advertising {

namespace {

// Android defines one dp as one pixel at 160 dpi, so pixels times 160 / dpi gives dp.
constexpr float kBaselineDpi = 160.0f;
constexpr double kTabletBannerWidthDp = 728.0;

// A dpi that is not a positive number counts as the baseline.
float UsableDpi(float dpi) {
    return std::isfinite(dpi) && dpi > 0.0f ? dpi : kBaselineDpi;
}

}  // namespace

AdUnitIDStore::AdUnitIDStore(const std::vector<AdUnitInfo>& adUnitIdInfoList, bool testMode)
    : logger_(Logging::Logger::Factory::Create<AdUnitIDStore>()),
      backend_(AdUnitIDStoreBackendFactory::Create(testMode)) {
    backend_->SetAdUnitIdConfig(adUnitIdInfoList);
    InitTabletDetection();
}

void AdUnitIDStore::InitTabletDetection() {
    const float diagonal = GetDeviceDiagonalSizeInInches();
    if (backend_->IsTablet(diagonal)) {
        isTablet_ = true;
        // Only a tablet has to pass this width test. At 320 dpi, 1600 pixels are 800 dp and
        // enough, while 1200 pixels are 600 dp and too few.
        backend_->SetScreenHasEnoughSpaceToShowBanner(GetCanvasWidth() >= kTabletBannerWidthDp);
        logger_.Debug("We are tablet!");
    } else {
        isTablet_ = false;
        backend_->SetScreenHasEnoughSpaceToShowBanner(true);
        logger_.Debug("We are not a tablet!");
    }
}

float AdUnitIDStore::GetDeviceDiagonalSizeInInches() {
    const ScreenMetrics screen = AdsPlatform::Screen();
    const float dpi = UsableDpi(screen.Dpi);
    // Pixels over dpi give inches: 1920x1440 at 240 dpi is 8 by 6 inches, so the diagonal is 10.
    const float widthInches = static_cast<float>(screen.Width) / dpi;
    const float heightInches = static_cast<float>(screen.Height) / dpi;
    const float diagonal = std::sqrt(widthInches * widthInches + heightInches * heightInches);
    logger_.Debug("Screen DPI: {0}, WxH: {1}x{2}", dpi, screen.Width, screen.Height);
    logger_.Debug("Screen DP: Width: {0}",
                  static_cast<double>(screen.Width) * 160.0 / static_cast<double>(dpi));
    logger_.Debug("Device diagonal inches: {0}", diagonal);
    logger_.Debug("Canvas Width: {0}", GetCanvasWidth());
    return diagonal;
}

double AdUnitIDStore::GetCanvasWidth() {
    const ScreenMetrics screen = AdsPlatform::Screen();
    float factor = kBaselineDpi / UsableDpi(screen.Dpi);
    // Where there is a Java bridge, the activity's density takes the place of the dpi. A density
    // of 2 gives the factor 0.5, as 320 dpi would.
    if (const auto bridge = AdsPlatform::JavaBridge()) {
        try {
            const float density = AndroidActivity::Density(*bridge);
            if (!std::isfinite(density) || density <= 0.0f) {
                // Thrown to reach the handler below, so a useless density ends like a failed read:
                // it is logged, and factor keeps its 160/dpi value because it is assigned last.
                throw std::runtime_error("the display density is not a positive number");
            }
            factor = 1.0f / density;
        } catch (...) {
            logger_.Error(
                "Unable to read the display density of the current activity; 160/dpi is used instead",
                std::current_exception());
        }
    }
    return static_cast<double>(factor * static_cast<float>(screen.Width));
}

std::optional<std::string> AdUnitIDStore::GetAdUnitId(const std::string& infoId) {
    AdUnitInfoPtr info = GetAdUnitInfo(infoId);
    // An id without a unit gives no value rather than an empty text.
    return info ? std::optional<std::string>(info->AdUnitId()) : std::nullopt;
}

std::vector<std::string> AdUnitIDStore::GetAllAdUnitIds(AdType adTypeFilter) {
    return backend_->GetAllAdUnitIds(isTablet_ ? AdDeviceType::Tablet : AdDeviceType::Mobile, adTypeFilter);
}

std::optional<std::string> AdUnitIDStore::GetStringTypeOfAdUnit(const std::string& adUnitId) {
    if (AdUnitInfoPtr info = GetAdUnitInfoByAdUnitId(adUnitId)) {
        return Base::EnumName(info->AdType());
    }
    logger_.Debug("Cannot found AdUnitInfo of ad unit id: {0}", adUnitId);
    return std::nullopt;
}

}  // namespace Corvane::Framework::Services::Advertising
