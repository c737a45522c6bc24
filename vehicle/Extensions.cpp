// The helpers are header-only; this unit keeps the library non-empty and
// checks that the headers stand on their own.
#include "vehicle/Constants.h"
#include "vehicle/Extensions.h"
#include "vehicle/MathExtentions.h"
#include "vehicle/SceneExtensions.h"
