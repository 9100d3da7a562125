#pragma once

// A header that compiles on its own.
struct FixturePoint {
    int x = 0;
    int y = 0;
};
