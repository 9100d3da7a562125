#pragma once

// The commands and board queries that the rules and the menus share.
class BoardUtils {
public:
    // Destroys every player entity that has SavedLevel, last first.
    static void DeleteSavedLevel();
};
