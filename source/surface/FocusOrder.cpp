#include "Surface.h"

// The order in which Tab walks the surface's controls, and the titles a screen reader announces
// them by. The order follows the layout: the toolbar left to right, the sound browser, the view
// switches with the pattern settings beside them, the main area of the view shown, the step
// value knobs, the FX rack, then the bottom bar. Titles are the component names, or the button
// texts, except where those mean nothing when read aloud.
namespace kelvo
{
void Surface::buildFocusOrder()
{
    makeFocusContainer (*this, "Pattern editor");

    const struct
    {
        juce::Component* control;
        const char* title;
    } stops[] {
        { &browseButton, nullptr },
        { &bankBox, nullptr },
        { &previousButton, "Previous preset" },
        { &kitBox, nullptr },
        { &nextButton, "Next preset" },
        { &fileButton, nullptr },
        { &stopButton, nullptr },
        { &playButton, nullptr },
        { &pauseButton, nullptr },
        { &recButton, nullptr },
        { &tempoSlider, nullptr },
        { &clockButton, nullptr },
        { &aboutButton, nullptr },

        { &search, "Search sounds" },
        { &familyBox, nullptr },
        { &sourceBox, nullptr },
        { &collectionBox, nullptr },
        { &soundList, "Sounds" },

        { &stepsButton, nullptr },
        { &midiButton, nullptr },
        { &padButton, nullptr },
        { &audioButton, nullptr },
        { &lengthSlider, nullptr },
        { &swingSlider, nullptr },
        { &blockBox, nullptr },
        { &chainButton, nullptr },
        { &editButton, nullptr },
        { &clipHandle, nullptr },

        // One of the four main areas shows at a time; the piano roll is painted on the surface
        // and has only its boxes and scroll bars.
        { &grid, "Step matrix" },
        { &pads, "Performance pads" },
        { &audioPanel, "Audio clip editor" },
        { &gridBox, nullptr },
        { &rangeBox, nullptr },
        { &pitchBar, nullptr },
        { &timelineBar, nullptr },

        { &valueKnobs[0], nullptr },
        { &valueKnobs[1], nullptr },
        { &valueKnobs[2], nullptr },
        { &valueKnobs[3], nullptr },

        { &rack, "FX rack" },

        { &undoButton, nullptr },
        { &redoButton, nullptr },
        { &masterSlider, "Master output" },
        { &punchSlider, nullptr },
    };

    int order = 0;
    for (const auto& stop : stops)
        makeTabStop (*stop.control, stop.title != nullptr ? juce::String (stop.title) : juce::String(), ++order);
}

// The value knobs are announced by the captions painted with them, which depend on the view.
void Surface::titleValueKnobs()
{
    static constexpr const char* rollCaptions[] { "Pitch", "Velocity", "Length", "Ratchet" };
    static constexpr const char* stepCaptions[] { "Velocity", "Probability", "Micro Shift", "Ratchet" };
    const auto& captions = view == View::midi ? rollCaptions : stepCaptions;
    for (size_t k = 0; k < valueKnobs.size(); ++k)
        valueKnobs[k].setTitle (captions[k]);
}

} // namespace kelvo
