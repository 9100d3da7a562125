/*
 * Checks joining zero or more path parts from left to right with a slash, including empty parts,
 * parts that bring their own slash and absolute parts.
 */
#include "framework/core/Common/PathExtension.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathExtensionTest, CombineJoinsFromLeftToRight) {
    EXPECT_EQ(PathExtension::Combine(), "");
    EXPECT_EQ(PathExtension::Combine("a"), "a");
    EXPECT_EQ(PathExtension::Combine("", "b"), "b");
    EXPECT_EQ(PathExtension::Combine("", "", "b"), "b");
    EXPECT_EQ(PathExtension::Combine("a", "b"), "a/b");
    EXPECT_EQ(PathExtension::Combine("a", "b", "c.txt"), "a/b/c.txt");
    EXPECT_EQ(PathExtension::Combine(std::string("/root"), std::string("x"), "y.json"), "/root/x/y.json");
}

TEST(PathExtensionTest, CombineUsesOneSeparatorBetweenParts) {
    EXPECT_EQ(PathExtension::Combine("a/", "b"), "a/b");
    EXPECT_EQ(PathExtension::Combine("a", "b/"), "a/b/");
    // An empty last part still adds the separator, whereas an empty first part adds none.
    EXPECT_EQ(PathExtension::Combine("a", ""), "a/");
}

TEST(PathExtensionTest, AbsoluteRightPartReplacesWhatWasJoined) {
    EXPECT_EQ(PathExtension::Combine("a", "/b"), "/b");
    // "/c" discards the "a/b" joined so far, and "d" is then appended to it.
    EXPECT_EQ(PathExtension::Combine("a", "b", "/c", "d"), "/c/d");
    EXPECT_EQ(PathExtension::Combine("/x/y", "/"), "/");
}

}  // namespace
