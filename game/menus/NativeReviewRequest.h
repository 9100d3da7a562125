#pragma once

// Asks the store for a review of the game: this build has no store review to ask for.
class NativeReviewRequest {
public:
    void RequestReview() {}
};
