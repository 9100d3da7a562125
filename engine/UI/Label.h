#pragma once

#include "engine/UI/LabelBase.h"

namespace Engine {

// A plain label: its text is shown as it stands, markup included.
class Label final : public LabelBase {
public:
    Label() : LabelBase(false) {}
};

}  // namespace Engine
