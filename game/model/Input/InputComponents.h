#pragma once

#include "game/model/Catalogue/Catalogue.h"
#include "game/model/Records/Vector3.h"

// The components of the input context: one per touch callback, carried to the input systems.
// One row per component in index order (see Catalogue.h).

// clang-format off
#define INPUT_COMPONENTS(X)                                                \
    X(InputDown,  inputDown,  InputDownComponent,  VALUE,    MANY,   OWN)  \
    X(InputDrag,  inputDrag,  InputDragComponent,  VALUE,    MANY,   OWN)  \
    X(InputPinch, inputPinch, InputPinchComponent, VALUE,    MANY,   OWN)  \
    X(InputUp,    inputUp,    InputUpComponent,    VALUE,    MANY,   OWN)

// A finger went down: the world point under it, z = 0.
#define COMPONENT_FIELDS_InputDownComponent(F) F(Vector3, value, Value)
// The followed finger is still down: its world point, z = 0.
#define COMPONENT_FIELDS_InputDragComponent(F) F(Vector3, value, Value)
// A two-finger gesture: the change of the fingers' distance, divided by 200.
#define COMPONENT_FIELDS_InputPinchComponent(F) F(float, delta, Delta)
// The followed finger was lifted: the world point where it left, z = 0.
#define COMPONENT_FIELDS_InputUpComponent(F) F(Vector3, value, Value)
// clang-format on

INPUT_COMPONENTS(TS_DEFINE_COMPONENT)
