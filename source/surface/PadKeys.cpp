#include "Surface.h"

namespace kelvo
{
// The sixteen computer-keyboard pad keys of the pad view. A held key plays its pad once: the
// flags suppress the key's auto-repeat and are cleared when the key goes up, the focus goes or
// the view changes. Releasing a key sends nothing to the processor.
namespace
{
    constexpr const char* padLetters = "ZXCVASDFQWER1234";

    int padIndex (int keyCode) noexcept
    {
        if (keyCode <= 0 || keyCode >= 128)
            return -1;
        const auto upper = (char) juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) keyCode);
        for (int i = 0; i < limits::pads; ++i)
            if (padLetters[i] == upper)
                return i;
        return -1;
    }

    bool isDown (char letter)
    {
        const auto lower = (int) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) letter);
        return juce::KeyPress::isKeyCurrentlyDown (letter) || juce::KeyPress::isKeyCurrentlyDown (lower);
    }
}

bool Surface::padKey (const juce::KeyPress& key)
{
    if (view != View::pad || key.getModifiers().isAnyModifierKeyDown())
        return false;
    if (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr)
        return false;

    const int pad = padIndex (key.getKeyCode());
    if (pad < 0)
        return false;

    if (! heldPadKeys[(size_t) pad])
    {
        heldPadKeys[(size_t) pad] = true;
        strikePad (pad, 106);
    }
    return true;
}

void Surface::strikePad (int pad, int velocity)
{
    processor.playPad (pad, velocity);
    if (pad != selectedPad)
    {
        selectedPad = pad;
        if (pad < sequence.tracks)
            selectedTrack = pad;
        sync();
    }
    if (isShowing())
        grabKeyboardFocus();
}

bool Surface::keyStateChanged (bool)
{
    for (int i = 0; i < limits::pads; ++i)
        if (heldPadKeys[(size_t) i] && ! isDown (padLetters[i]))
            heldPadKeys[(size_t) i] = false;
    return false;
}

void Surface::focusLost (FocusChangeType)
{
    heldPadKeys.fill (false);
}

} // namespace kelvo
