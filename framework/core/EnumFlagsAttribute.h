#pragma once

// Marks a field that holds a combination of enumeration flags, for the editor. It has no
// behaviour at run time.
struct EnumFlagsAttribute {};
