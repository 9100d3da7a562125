/*
 * Folds the parts with the path append operator: "a", "/b", "c" gives "/b/c" on POSIX.
 */
#include "framework/core/Common/PathExtension.h"

#include <filesystem>

std::string PathExtension::CombineAll(std::initializer_list<std::string_view> parts) {
    std::filesystem::path joined;
    for (std::string_view part : parts) {
        joined /= std::filesystem::path(part);
    }
    return joined.string();
}
