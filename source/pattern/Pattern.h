#pragma once

// The pattern model and everything that builds or rewrites patterns.
#include "Sequence.h"
#include "Chance.h"
#include "Serialization.h"
#include "Grooves.h"
#include "Programs.h"
#include "Generators.h"
