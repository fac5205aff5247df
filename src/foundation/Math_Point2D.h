#pragma once

// Points share the vector class; this header exists so that code dealing in
// positions can include it by the name it uses.
#include "Math_Vector2D.h"
