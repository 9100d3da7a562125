#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/PreferenceStore.h"

namespace Engine {

// The application's preference store: the file "preferences.dat" in Application::persistentDataPath(),
// opened on first use (the data folder is read at that moment). An orderly quit saves it when it
// has unsaved changes. Main thread only.
class PlayerPrefs {
public:
    static constexpr const char* kFileName = "preferences.dat";

    static bool HasKey(std::string_view key);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // False when the save failed (the reason is logged).
    [[nodiscard]] static bool Save();

    static PreferenceStore& Store();
    // Saves the store if it was opened and has unsaved changes; a failure is logged by the store.
    static void SaveIfChanged();
};

}  // namespace Engine
