#include "game/rules/EntityService.h"

#include "base/Reset.h"

EntityService& EntityService::singleton() {
    static EntityService instance;
    static const bool reset = Base::RegisterReset("EntityService", [] { instance = EntityService(); });
    (void)reset;
    return instance;
}
