#pragma once

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/IService.h"
#include "game/rules/Services/ThemeData.h"

// The themes' colours and icons for the views, registered under its own class: each theme is
// read from its resource on first use and kept for the life of the process. Main thread only.
class ThemeDataService : public Corvane::Framework::Core::Services::Base::AbstractService,
                         public Corvane::Framework::Core::Services::Base::IService {
public:
    // The resource folder of the themes.
    static constexpr const char* ResourceFolder = "Themes/";

    ThemeDataService() = default;

    // Empties the cache.
    void Awake() override;
    void Start() override {}
    void Destroy() override {}

    // The theme's data; the light theme's when that theme cannot be loaded; null when neither can.
    std::shared_ptr<const ThemeData> GetThemeDataWithId(const std::string& themeId);
    // GetThemeDataWithId of the profile's current theme (the light theme without a profile).
    std::shared_ptr<const ThemeData> GetCurrentThemeData();
    // Whether the theme is cached, after reading "Themes/" + id when it is not: false when the
    // resource is missing, or (with an error line) not a theme's data.
    [[nodiscard]] bool LoadThemeData(const std::string& id);

    // A theme's data from its JSON form (see ThemeData); throws std::invalid_argument (or
    // HexColorFormatError) for a value that is not one.
    static ThemeData Parse(const nlohmann::ordered_json& json);

    // Theme id to its data: the themes loaded so far.
    std::map<std::string, std::shared_ptr<const ThemeData>> themes;
};
