/*
 * Fills the selected track with a rhythm picked from a menu. fillMenu() notes where the menu was
 * opened, and fillMenuChosen() turns the id into a rhythm text, either from the table or from a
 * groove, and passes it to fillTrack() in one edit.
 */
#include "Surface.h"

#include "pattern/Generators.h"
#include "pattern/Grooves.h"

namespace kelvo
{
// The Fill menu of one track: short rhythm texts, or a built-in groove's lane that suits the
// family of the track's sound.
namespace
{
    struct Fill
    {
        const char* text;
        const char* rhythm;
    };

    constexpr Fill fills[] {
        { "Every step", "Xxxx" },
        { "Eighth notes", "X.x." },
        { "Quarter notes", "X..." },
        { "Offbeat eighths", "..x." },
        { "Backbeat", "....X.......X..." },
        { "Ghost sixteenths", "Xggg" },
    };

    // Groove ids start here, so the table's ids, its indexes plus 1, must stay below 20. Groove 3
    // has id 23, and fillMenuChosen() takes the 20 off again.
    constexpr int factoryFirst = 20;
}

juce::PopupMenu Surface::fillMenuItems() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Fill " + soundName (selectedTrack));
    for (size_t i = 0; i < std::size (fills); ++i)
        menu.addItem ((int) i + 1, fills[i].text);

    juce::PopupMenu factory;
    for (size_t i = 0; i < grooves().size(); ++i)
        factory.addItem (factoryFirst + (int) i, grooves()[i].name);
    menu.addSubMenu ("Factory rhythms", factory);
    return menu;
}

void Surface::fillMenu (juce::Point<int> at)
{
    fillMenuItems().showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 1, 1 }),
        [safe = juce::Component::SafePointer<Surface> (this), origin = menuOrigin()] (int id)
        {
            if (auto* surface = safe.getComponent())
                surface->fillMenuChosen (id, origin);
        });
}

void Surface::fillMenuChosen (int id, MenuOrigin origin)
{
    const int t = origin.track;
    // The track is the one noted at opening, not the present selection. If the generation has
    // changed since then, or the track no longer exists, the choice is dropped.
    if (id == 0 || origin.generation != processor.generation.load() || t < 0 || t >= sequence.tracks)
        return;

    juce::String rhythm;
    if (id >= 1 && id <= (int) std::size (fills))
    {
        rhythm = fills[id - 1].rhythm;
    }
    else if (const auto groove = id - factoryFirst; groove >= 0 && groove < (int) grooves().size())
    {
        const auto& sounds = processor.bank->sounds;
        const auto lane = sequence.lanes[(size_t) t];
        // A lane outside the bank's sounds counts as family 0, so a groove lane can still be
        // chosen.
        const auto family = lane >= 0 && lane < (int) sounds.size() ? sounds[(size_t) lane].family : 0;
        rhythm = grooves()[(size_t) groove].lanes[(size_t) grooveLaneForFamily (family)];
    }
    else
    {
        return;
    }

    remember (0, 0);
    edit ([t, rhythm] (Sequence& s) { fillTrack (s, t, rhythm); });
    sync();
}

} // namespace kelvo
