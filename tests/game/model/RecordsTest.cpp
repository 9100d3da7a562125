/*
 * Pins the value behaviour of the plain record types: the arithmetic, equality, hash and text of
 * IntVector2, the initial values of the block and session records, and the numbers and names of
 * the easing functions. Tables of cases drive the arithmetic and easing checks, with a text added
 * to each failure to show which row broke.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "base/EnumNames.h"
#include "base/Value.h"
#include "game/model/Easing/Easing.h"
#include "game/model/Records/GameSessionData.h"
#include "game/model/Records/IntVector2.h"
#include "game/model/Records/PieceBlock.h"
#include "game/model/Records/PieceConfigBlock.h"

namespace {

TEST(IntVector2Test, Arithmetic) {
    struct Case {
        IntVector2 result;
        IntVector2 expected;
    };
    const Case cases[] = {
        {IntVector2(1, 2) + IntVector2(3, -5), IntVector2(4, -3)},
        {IntVector2(1, 2) - IntVector2(3, -5), IntVector2(-2, 7)},
        {IntVector2(1, 2) * 3, IntVector2(3, 6)},
        {IntVector2(1, 2) * 0, IntVector2(0, 0)},
        {IntVector2(), IntVector2(0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.result.ToString();
    }
}

TEST(IntVector2Test, EqualityHashAndText) {
    EXPECT_NE(IntVector2(2, 1), IntVector2(1, 2));
    // The expected hashes equal x XOR y: 2 and 1 give 3 in either order, and equal coordinates
    // give 0. Unequal vectors may therefore share a hash, and only equality tells them apart.
    EXPECT_EQ(IntVector2(2, 1).GetHashCode(), 3);
    EXPECT_EQ(IntVector2(1, 2).GetHashCode(), 3);
    EXPECT_EQ(IntVector2(5, 5).GetHashCode(), 0);
    EXPECT_EQ(IntVector2(-1, 0).GetHashCode(), -1);

    EXPECT_TRUE(IntVector2(1, 2).Equals(IntVector2(1, 2)));
    EXPECT_FALSE(IntVector2(1, 2).Equals(IntVector2(2, 1)));
    EXPECT_FALSE(IntVector2(1, 2).Equals(nullptr));
    // A string with the same text as ToString is still not equal, because the type differs.
    EXPECT_FALSE(IntVector2(1, 2).Equals("[IntVector2: x=1, y=2]"));
    EXPECT_FALSE(IntVector2(0, 0).Equals(0));

    EXPECT_EQ(IntVector2(3, -1).ToString(), "[IntVector2: x=3, y=-1]");
    // The smallest int is written as a subtraction because 2147483648 itself does not fit a 32-bit
    // int.
    EXPECT_EQ(IntVector2(-2147483647 - 1, 0).ToString(), "[IntVector2: x=-2147483648, y=0]");
    EXPECT_EQ(Base::Value(IntVector2(0, 12)).ToString(), "[IntVector2: x=0, y=12]");
}

TEST(IntVector2Test, CoordinatesAreReadWriteAndConvertToFloatVectors) {
    IntVector2 v(3, -1);
    // Both conversions are implicit; the three-part vector gets 0 for z.
    const Vector3 v3 = v;
    const Vector2 v2 = v;
    EXPECT_EQ(v3, (Vector3{3.0f, -1.0f, 0.0f}));
    EXPECT_EQ(v2, (Vector2{3.0f, -1.0f}));
    v.x(7);
    // The same name reads without an argument and writes with one: y goes from -1 to -2.
    v.y(v.y() - 1);
    EXPECT_EQ(v, IntVector2(7, -2));
    IntVector2 copy = v;
    copy.x(0);
    EXPECT_EQ(v.x(), 7) << "a value type";
}

TEST(RecordsTest, StartEmptyOrWithTheirInitialValues) {
    const PieceBlock piece;
    EXPECT_TRUE(piece.id.empty());
    EXPECT_TRUE(piece.colors.empty());
    EXPECT_EQ(piece.rotation, 0);

    const PieceConfigBlock cell;
    EXPECT_TRUE(cell.type.empty());
    EXPECT_EQ(cell.position, IntVector2(0, 0));
    EXPECT_EQ(cell.color, 0);

    const GameSessionData session;
    EXPECT_EQ(session.startType, "newg");
    EXPECT_EQ(session.endType, "lose");
    EXPECT_TRUE(session.levelId.empty());
    // One sum covers seven counters, so a failure shows that some counter is not zero but not
    // which.
    EXPECT_EQ(session.gameIndex + session.movesCount + session.blocksPlaced + session.blocksDestroyed +
                  session.blocksDestroyedWithRV + session.lastRVMoveCount + session.groupsDestroyed,
              0);
    EXPECT_EQ(session.duration, 0.0f);
    EXPECT_EQ(session.score, 0);
    EXPECT_FALSE(session.isGameEnded);
    EXPECT_FALSE(session.isHighscore);
    // Checked at compile time: narrowing the score from 64 bits stops the build rather than
    // failing a run.
    static_assert(std::is_same_v<decltype(session.score), std::int64_t>);
}

TEST(RecordsTest, EasingFunctionsKeepTheirStoredValues) {
    using F = Easing::Functions;
    static_assert(sizeof(F) == 4);
    struct Case {
        F value;
        int number;
        const char* name;
    };
    // A sample of the values, with both ends, 0 and 30, included; a member inserted in between
    // would shift the later numbers and fail here.
    const Case cases[] = {
        {F::Linear, 0, "Linear"},
        {F::QuadraticEaseIn, 1, "QuadraticEaseIn"},
        {F::QuinticEaseInOut, 12, "QuinticEaseInOut"},
        {F::SineEaseIn, 13, "SineEaseIn"},
        {F::CircularEaseIn, 16, "CircularEaseIn"},
        {F::ExponentialEaseIn, 19, "ExponentialEaseIn"},
        {F::ElasticEaseInOut, 24, "ElasticEaseInOut"},
        {F::BackEaseIn, 25, "BackEaseIn"},
        {F::BounceEaseInOut, 30, "BounceEaseInOut"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.value), c.number) << c.name;
        EXPECT_EQ(Base::EnumName(c.value), c.name);
    }
    // 31 is one past the last value in the table and has no name, so the number itself comes back
    // as text.
    EXPECT_EQ(Base::EnumName(static_cast<F>(31)), "31");
}

}  // namespace
