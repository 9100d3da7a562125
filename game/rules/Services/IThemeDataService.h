#pragma once

#include "framework/core/Services/Base/IService.h"

// The registration type of the theme data service (the current theme's colours and icon for the
// views). It gives way to the service's class when that lands.
class IThemeDataService : public Corvane::Framework::Core::Services::Base::IService {};
