#pragma once

// A header that only compiles when Point.h was included before it: the headers-alone check must
// refuse it.
struct FixtureSegment {
    FixturePoint from;
    FixturePoint to;
};
