#pragma once

#include "game/view/GameElementViewController.h"

// A block of a piece or of the board; it follows its entity like any game element.
class BlockViewController : public GameElementViewController {};
