// Compiled, not run: the entity readers take ordered JSON or text. As it stands this must compile;
// with UNORDERED set to 1 to 3 it hands a plain nlohmann::json, whose objects sort their members by
// name, to one of the readers, which must not compile.
#include <nlohmann/json.hpp>

#include <string>

#include "game/model/Player/PlayerContext.h"
#include "game/model/Serialization/EntityExtensions.h"

#ifndef UNORDERED
#define UNORDERED 0
#endif

void Read(PlayerContext& player) {
    const std::string text = R"({"Score": {"value": 1}, "Id": {"value": "a"}})";
#if UNORDERED == 1
    (void)EntityExtensions::DeserializeEntity(player, nlohmann::json::parse(text));
#elif UNORDERED == 2
    const nlohmann::json score = nlohmann::json::parse(R"({"value": 1})");
    (void)EntityExtensions::DeserializeComponent(player, PlayerComponentsLookup::Score, score);
#elif UNORDERED == 3
    nlohmann::json list = nlohmann::json::array();
    (void)EntityExtensions::DeserializeGroup(player, list);
#else
    (void)EntityExtensions::DeserializeEntity(player, nlohmann::ordered_json::parse(text));
    (void)EntityExtensions::DeserializeEntity(player, text);  // a string holding the entity's text
    (void)EntityExtensions::DeserializeComponent(player, PlayerComponentsLookup::Score,
                                                 nlohmann::ordered_json::object());
    (void)EntityExtensions::DeserializeGroup(player, nlohmann::ordered_json::array());
    (void)EntityExtensions::DeserializeEntityFromText(player, text);
#endif
}
