/*
 * Ties the object to its entity through EntityLink and activates it on Show.
 */
#include "game/view/ViewController.h"

#include "engine/GameObject.h"
#include "game/rules/EntityLink.h"

void ViewController::Link(GameEntity& entity, GameContext& /*context*/) {
    EntityLink::Link(*gameObject(), entity);
}

void ViewController::Show() {
    gameObject()->SetActive(true);
}
