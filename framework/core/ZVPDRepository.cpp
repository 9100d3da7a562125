/*
 * Answers questions about the packages and compiler flags of the build from tables copied out of
 * BuildManifestRows. The constructor fills two parallel package lists and a flag list, and the one
 * shared instance is const. Package queries go through GetPackageIndexByName, whose row number
 * also selects the version; flag queries go through GetCompilerFlagInfo.
 */
#include "framework/core/ZVPDRepository.h"

#include "base/Text.h"

namespace {

template <std::size_t N>
std::vector<std::string> Texts(const std::array<std::string_view, N>& rows) {
    return std::vector<std::string>(rows.begin(), rows.end());
}

}  // namespace

ZVPDRepository::ZVPDRepository()
    : packageNameIndex(Texts(BuildManifestRows::PackageIds)),
      packageVersionIndex(Texts(BuildManifestRows::PackageVersions)) {
    // The reference flag is added before the define flag, so it is the one found if both carry the
    // same Flag text.
    compilerFlags.push_back(std::make_shared<const ReferenceFlag>(Texts(BuildManifestRows::References),
                                                                  Texts(BuildManifestRows::ReferenceOwners)));
    compilerFlags.push_back(std::make_shared<const DefineFlag>(Texts(BuildManifestRows::Defines),
                                                               Texts(BuildManifestRows::DefineOwners)));
}

const ZVPDRepository& ZVPDRepository::Instance() {
    static const ZVPDRepository instance;
    return instance;
}

// Only the argument is lower-cased, so a name in the table must be lower case already to be found.
// Gives the first matching row, or -1.
int ZVPDRepository::GetPackageIndexByName(std::string_view packageName) const {
    const std::string lower = Base::ToLowerAscii(packageName);
    for (std::size_t i = 0; i < packageNameIndex.size(); ++i) {
        if (packageNameIndex[i] == lower) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ZVPDRepository::IsInstalled(std::string_view i_packageName) const {
    return GetPackageIndexByName(i_packageName) != -1;
}

std::optional<std::string> ZVPDRepository::GetVersion(std::string_view i_packageName) const {
    const int index = GetPackageIndexByName(i_packageName);
    if (index < 0) {
        return std::nullopt;
    }
    // Names and versions share row numbers, so both tables must keep the same order and length.
    return packageVersionIndex[static_cast<std::size_t>(index)];
}

std::vector<std::string> ZVPDRepository::GetAllPackages() const {
    return std::vector<std::string>(packageNameIndex.begin(), packageNameIndex.begin() + Count);
}

Base::OrderedMap<std::string, std::string> ZVPDRepository::GetPackageVersionMap() const {
    Base::OrderedMap<std::string, std::string> map;
    for (std::size_t i = 0; i < packageNameIndex.size(); ++i) {
        map.insert_or_assign(packageNameIndex[i], packageVersionIndex[i]);
    }
    return map;
}

std::vector<ZVPDRepository::FlagPtr> ZVPDRepository::GetAllCompilerFlags() const {
    return compilerFlags;
}

bool ZVPDRepository::IsCompilerFlagExists(std::string_view value) const {
    return GetCompilerFlagInfo(value) != nullptr;
}

// Unlike package names, flags are compared with their case. Gives nullptr when none matches.
ZVPDRepository::FlagPtr ZVPDRepository::GetCompilerFlagInfo(std::string_view value) const {
    for (const FlagPtr& flag : compilerFlags) {
        if (flag->Flag == value) {
            return flag;
        }
    }
    return nullptr;
}
