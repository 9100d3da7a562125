/*
 * Checks the build's package manifest, read through one shared ZVPDRepository instance: package
 * ids, their versions and the compiler flags tied to them. The package list, the count constant,
 * the version map and the single lookups all have to agree. Package ids are matched without regard
 * to case, whereas flag kinds must match exactly.
 */
#include "framework/core/ZVPDRepository.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "base/Text.h"

namespace {

TEST(ZVPDRepositoryTest, ListsThisBuildsPackagesWithFourPartVersions) {
    const ZVPDRepository& manifest = ZVPDRepository::Instance();
    EXPECT_EQ(&manifest, &ZVPDRepository::Instance());

    const std::vector<std::string> packages = manifest.GetAllPackages();
    ASSERT_EQ(packages.size(), static_cast<std::size_t>(ZVPDRepository::Count));
    EXPECT_EQ(std::string(ZVPDRepository::PKG_CORVANE_TESSARA_FRAMEWORK_CORE),
              "corvane/tessara-framework-core");
    EXPECT_EQ(std::string(ZVPDRepository::PKG_OPENSSL_OPENSSL), "openssl/openssl");

    const auto versions = manifest.GetPackageVersionMap();
    // Stops the test on a mismatch, since packages[i++] below would run past the end if the map
    // were longer.
    ASSERT_EQ(versions.size(), packages.size());
    const std::regex version(R"(\d+\.\d+\.\d+\.\d+(-.+)?)");
    std::size_t i = 0;
    for (const auto& [id, v] : versions) {
        EXPECT_EQ(id, packages[i++]);  // list order
        EXPECT_EQ(id, Base::ToLowerAscii(id));
        EXPECT_TRUE(std::regex_match(v, version)) << id << " " << v;
        EXPECT_EQ(manifest.GetVersion(id), v);
    }
}

TEST(ZVPDRepositoryTest, PackageLookUpsIgnoreCase) {
    const ZVPDRepository& manifest = ZVPDRepository::Instance();
    EXPECT_TRUE(manifest.IsInstalled("CORVANE/TESSARA-FRAMEWORK-CORE"));
    EXPECT_TRUE(manifest.IsInstalled("OpenSSL/OpenSSL"));
    EXPECT_EQ(manifest.GetVersion("OPENSSL/OPENSSL"), manifest.GetVersion("openssl/openssl"));
    EXPECT_FALSE(manifest.IsInstalled("corvane/not-a-package"));
    EXPECT_FALSE(manifest.IsInstalled(""));
    EXPECT_EQ(manifest.GetVersion("corvane/not-a-package"), std::nullopt);
}

TEST(ZVPDRepositoryTest, FlagKindsCompareExactly) {
    const ZVPDRepository& manifest = ZVPDRepository::Instance();
    EXPECT_TRUE(manifest.IsCompilerFlagExists("define"));
    EXPECT_TRUE(manifest.IsCompilerFlagExists("reference"));
    EXPECT_FALSE(manifest.IsCompilerFlagExists("lib"));
    EXPECT_FALSE(manifest.IsCompilerFlagExists("unsafe"));
    // An unknown kind, here one differing only in case, gives a null pointer rather than an
    // exception.
    EXPECT_EQ(manifest.GetCompilerFlagInfo("Define"), nullptr);

    const auto flags = manifest.GetAllCompilerFlags();
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0]->Flag, ZVPDRepository::CPF_REFERENCE);
    EXPECT_EQ(flags[1]->Flag, ZVPDRepository::CPF_DEFINE);

    auto define =
        std::dynamic_pointer_cast<const ZVPDRepository::DefineFlag>(manifest.GetCompilerFlagInfo("define"));
    // The cast also yields null when the record is of another flag type, so this must hold before
    // Value is read.
    ASSERT_NE(define, nullptr);
    EXPECT_EQ(define->GetValueType(), typeid(std::vector<std::string>));
    // The symbols the build's generated headers define, each asked for by a listed package.
    ASSERT_FALSE(define->Value.empty());
    // regex_match tests the whole string, so an entry such as NAME=1 would fail; only bare symbol
    // names are accepted.
    const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
    for (const auto& symbol : define->Value) {
        EXPECT_TRUE(std::regex_match(symbol, identifier)) << symbol;
    }
    ASSERT_FALSE(define->PackageOwnerList.empty());
    for (const auto& owner : define->PackageOwnerList) {
        EXPECT_TRUE(manifest.IsInstalled(owner)) << owner;
    }
}

TEST(ZVPDRepositoryTest, ReturnedListsAreCopies) {
    const ZVPDRepository& manifest = ZVPDRepository::Instance();
    auto packages = manifest.GetAllPackages();
    // Copied as a string, because a reference into the vector would change along with packages[0].
    const std::string first = packages.at(0);
    packages[0] = "changed/by-caller";
    packages.clear();
    auto flags = manifest.GetAllCompilerFlags();
    flags.clear();
    // The instance is shared by the whole process, so a caller's edits reaching it would also
    // affect later lookups.
    EXPECT_EQ(manifest.GetAllPackages().at(0), first);
    EXPECT_FALSE(manifest.IsInstalled("changed/by-caller"));
    EXPECT_EQ(manifest.GetAllCompilerFlags().size(), 2u);
}

TEST(ZVPDRepositoryTest, FlagRecordsCarryTheirKind) {
    // The manifest holds neither of these kinds, so the records are built directly. The caller
    // passes only value and owners; the kind comes from the class.
    const ZVPDRepository::LibFlag lib({"a.so"}, {"x/y"});
    const ZVPDRepository::UnsafeFlag unsafe(true, {"x/y"});
    EXPECT_EQ(lib.Flag, "lib");
    EXPECT_EQ(unsafe.Flag, "unsafe");
    EXPECT_EQ(unsafe.GetValueType(), typeid(bool));
    EXPECT_TRUE(unsafe.Value);
}

}  // namespace
