/*
 * Forwards static preference calls to one process-wide store, which the first call constructs and
 * loads from its file. Setters and deletes then touch only memory until Save or SaveIfChanged
 * writes the file. A reset drops the store, so the next call loads again.
 */
#include "engine/PlayerPrefs.h"

#include <filesystem>
#include <memory>

#include "base/Reset.h"
#include "engine/Application.h"

namespace Engine {

namespace {

// Returns the pointer itself by reference, so callers can fill, empty or test it without opening
// the store.
std::unique_ptr<PreferenceStore>& TheStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

// Back to unopened; nothing is written.
const bool kReset = Base::RegisterReset("Engine.PlayerPrefs", [] { TheStore().reset(); });

}  // namespace

// The reference dangles after a reset, so fetch it anew rather than keep it.
PreferenceStore& PlayerPrefs::Store() {
    auto& store = TheStore();
    if (!store) {
        store = std::make_unique<PreferenceStore>(std::filesystem::path(Application::persistentDataPath()) /
                                                  kFileName);
    }
    return *store;
}

void PlayerPrefs::SaveIfChanged() {
    // Store() here would open the file just to find nothing to save.
    auto& store = TheStore();
    if (store && store->HasUnsavedChanges()) {
        // A failed save has logged its reason and keeps the changes unsaved; the caller (an orderly
        // quit) has nothing further to do with it.
        (void)store->Save();
    }
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
// A key held as another type counts as absent: after SetFloat("a", 2), GetInt("a", 5) returns 5.
std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
    Store().SetInt(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
// Counts as a change even when the store is already empty, unlike DeleteKey on an absent key.
void PlayerPrefs::DeleteAll() {
    Store().DeleteAll();
}
bool PlayerPrefs::Save() {
    return Store().Save();
}

}  // namespace Engine
