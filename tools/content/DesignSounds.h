#pragma once

#include "Entry.h"
#include "Models.h"

#include <functional>

namespace kelvo::content
{
/** A designed sound: its catalogue entry and the voice that synthesises one layer of it at a
    given strength (0 to 1; the top layer is 1). */
struct DesignRecipe
{
    Entry entry;
    int layerCount = 1;
    std::function<models::Audio (double strength, Rng&)> voice;
};

/** The 824 designed sounds in catalogue order, with their parameters fixed (drawn from
    generators seeded by each sound's name). */
std::vector<DesignRecipe> designRecipes();

/** Renders a recipe's layers (softest first) into its entry's variants. */
void renderDesign (DesignRecipe&);

} // namespace kelvo::content
