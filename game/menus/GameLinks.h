#pragma once

#include <string>

// The addresses the menus open, settings of the game (the section "GameLinks" of the service
// settings, put into the configuration store's context of that name when Main is created): the
// support mail's address and subject (the subject already URL-encoded) and the store page of the
// game. An empty text when the setting is missing.
class GameLinks {
public:
    static constexpr const char* Context = "GameLinks";
    static constexpr const char* SupportMailAddressKey = "SupportMailAddress";
    static constexpr const char* SupportMailSubjectKey = "SupportMailSubject";
    static constexpr const char* StoreLinkKey = "StoreLink";

    static std::string SupportMailAddress();
    static std::string SupportMailSubject();
    static std::string StoreLink();
};
