#pragma once

#include <memory>
#include <string>

#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/IPersonalDataAccessProvider.h"

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

// The empty text, made once and shared by every provider that answers it.
inline const PersonalData& EmptyText() {
    static const PersonalData empty = std::make_shared<const ::Base::Value>(std::string());
    return empty;
}

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
