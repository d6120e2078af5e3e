/*
 * Builds and paints a column of effect controls: six selectors, one on switch and three knobs for
 * the chosen effect, six track sends and a cycle stepper. Knobs and switches are attached to their
 * parameters once, in the constructor, while update attaches the sends to the parameters of the
 * track being shown. A selector click sets shownEffect and calls refresh, which only changes
 * visibility, so hidden knobs stay attached. Captions and values are painted by the panel and not
 * by the controls, which is why a changed value has to repaint it.
 */
#include "RackPanel.h"

#include "editor/ui/Accessibility.h"
#include "editor/ui/Knobs.h"
#include "editor/ui/Look.h"
#include "core/Processor.h"
#include "bank/UserSound.h"

namespace kelvo
{
namespace
{
    // Geometry, in the order the column is laid out.
    constexpr int selectorWidth = 93, selectorHeight = 24;
    constexpr juce::Point<int> selectorAt[6] { { 9, 42 }, { 107, 42 }, { 9, 68 }, { 107, 68 }, { 9, 94 }, { 107, 94 } };
    // All six switches share this place, and all effects share the three knob columns; refresh
    // keeps one effect's set visible at a time.
    const juce::Rectangle<int> switchBounds { 145, 130, 46, 26 };
    const juce::Rectangle<float> effectPanel { 4, 123, 196, 138 };
    constexpr int knobX[3] { 5, 70, 135 };
    // paint places the captions and values with numbers of its own (5 + 65 * j, 157 and 231), so
    // moving the knobs means changing those too.
    constexpr int knobY = 183, knobWidth = 63, knobHeight = 53;
    constexpr int sendX = 8, sendY = 323, sendPitch = 39, sendWidth = 186, sendHeight = 21;
    const juce::Rectangle<int> cycleBounds { 76, 573, 119, 29 };


    /** Leading digits of typed text, clamped to the cycle range; anything else reads 0. */
    int leadingInteger (const juce::String& text)
    {
        // Nine digits fit easily in 64 bits, so a long entry is clamped instead of overflowing.
        // "12 steps" gives 12, while "Pattern" and "-4" give 0.
        const auto digits = text.trimStart().initialSectionContainingOnly ("0123456789").substring (0, 9);
        return (int) juce::jlimit<juce::int64> (0, limits::steps, digits.getLargeIntValue());
    }
}

RackPanel::RackPanel (Processor& p)
    : processor (&p)
{
    auto& state = p.parameters;

    for (int i = 0; i < 6; ++i)
    {
        const juce::String name (params::effectNames[(size_t) i]);

        auto& selector = selectors[(size_t) i];
        selector.setButtonText (name);
        selector.onClick = [this, i] { shownEffect = i; refresh(); };
        addAndMakeVisible (selector);

        auto& on = switches[(size_t) i];
        on.setButtonText ("On");
        on.setClickingTogglesState (true);
        on.setTooltip ("Enable " + name);
        addAndMakeVisible (on);
        switchAttachments[(size_t) i] = std::make_unique<ButtonAttachment> (state, params::bypassIds[(size_t) i], on);

        auto& send = sends[(size_t) i];
        // The send is not bound to a parameter yet, because the parameter depends on the track,
        // which only update knows.
        send.setName (params::sendIds[(size_t) i]);
        send.setSliderStyle (juce::Slider::LinearHorizontal);
        send.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        send.setPopupDisplayEnabled (true, false, this, ui::knobPopupMs);
        send.setTextValueSuffix ("%");
        send.setTooltip (name + " send amount");
        // The percentage beside the send is painted by the panel, so the panel must be repainted
        // when it changes.
        send.onValueChange = [this] { repaint(); };
        addAndMakeVisible (send);

        // Called after setTooltip, because makeTabStop copies the tooltip into the help text.
        makeTabStop (on, name + " on");
        makeTabStop (send, name + " send");
    }

    for (int k = 0; k < 18; ++k)
    {
        // Knob k belongs to effect k / 3 at position k % 3: knob 7 is the second knob of effect 2,
        // captioned "Feedback".
        const juce::String id (params::effectIds[(size_t) k]);
        auto& knob = knobs[(size_t) k];
        knob.setName (id);
        knob.setTooltip (id);
        ui::makeKnob (knob, ui::Knob::rack, this);
        addAndMakeVisible (knob);
        knobAttachments[(size_t) k] = std::make_unique<SliderAttachment> (state, id, knob);
        knob.onValueChange = [this] { repaint(); };

        // Announced by its effect and its caption, e.g. "Echo feedback".
        const juce::String effect (params::effectNames[(size_t) k / 3]), caption (knobLabels[(size_t) k]);
        makeTabStop (knob, caption == effect ? effect + " amount" : effect + " " + caption.toLowerCase());
    }

    cycleSlider.setName ("Track cycle");
    cycleSlider.setRange (0.0, 1024.0, 1.0);
    cycleSlider.setSliderStyle (juce::Slider::IncDecButtons);
    cycleSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 67, 26);
    // Zero is shown as "Pattern", and leadingInteger reads that word back as 0, so the displayed
    // text can be entered again unchanged.
    cycleSlider.textFromValueFunction = [] (double v)
    {
        const auto n = juce::roundToInt (v);
        return n == 0 ? juce::String ("Pattern") : juce::String (n);
    };
    cycleSlider.valueFromTextFunction = [] (const juce::String& text) { return (double) leadingInteger (text); };
    cycleSlider.setTooltip ("Repeat this track every N steps. Zero follows the pattern.");
    cycleSlider.onValueChange = [this]
    {
        if (onCycle)
            onCycle ((int) cycleSlider.getValue());
    };
    // The text box was set up before the two text functions were assigned; this makes it show
    // their wording from the start.
    cycleSlider.updateText();
    addAndMakeVisible (cycleSlider);
    makeTabStop (cycleSlider);

    // Every control was just made visible, so this hides the switches and knobs of the effects not
    // shown.
    refresh();
}

RackPanel::~RackPanel()
{
    // The attachments go before the controls they bind.
    for (auto& a : knobAttachments) a.reset();
    for (auto& a : sendAttachments) a.reset();
    for (auto& a : switchAttachments) a.reset();
}

void RackPanel::refresh()
{
    for (int i = 0; i < 6; ++i)
    {
        // Without notification, since a notified change would run onClick, which calls refresh
        // again.
        selectors[(size_t) i].setToggleState (i == shownEffect, juce::dontSendNotification);
        switches[(size_t) i].setVisible (i == shownEffect);
    }
    for (int k = 0; k < 18; ++k)
        knobs[(size_t) k].setVisible (k / 3 == shownEffect);
    repaint();
}

void RackPanel::update (const Sequence& sequence, int t)
{
    if (t >= limits::tracks)
        t = -1; // no such track: show none rather than read past the pattern

    // track starts at -2, so the first update enters this block even for -1 and disables the
    // sends, which the constructor left enabled.
    if (t != track)
    {
        track = t;
        if (t < 0)
        {
            for (int i = 0; i < 6; ++i)
            {
                // Once detached, a send keeps its last position but no longer follows or writes a
                // parameter.
                sendAttachments[(size_t) i].reset();
                sends[(size_t) i].setEnabled (false);
            }
            trackName.clear();
            cycleSlider.setEnabled (false);
            repaint();
            return;
        }

        for (int i = 0; i < 6; ++i)
        {
            auto& send = sends[(size_t) i];
            // The old attachment must go before the new one is made. Attaching moves the slider to
            // the new track's value, and an attachment still listening would write that value into
            // the previous track's parameter.
            sendAttachments[(size_t) i].reset();
            send.setEnabled (true);
            // The ids count tracks from 1, so track 0 uses the send's id followed by "1".
            sendAttachments[(size_t) i] = std::make_unique<SliderAttachment> (
                processor->parameters, juce::String (params::sendIds[(size_t) i]) + juce::String (t + 1), send);
        }
    }

    // A repeated update without a track comes here, as the block above returns only when the track
    // has just changed.
    if (t < 0)
    {
        trackName.clear();
        cycleSlider.setEnabled (false);
    }
    else
    {
        // Read on every update and not just on a track change, because the same track may have
        // been given another sound or region.
        const auto& region = sequence.regions[(size_t) t];
        if (region != nullptr)
        {
            trackName = region->media != nullptr ? region->media->name : juce::String ("Empty audio");
        }
        else
        {
            // A pad track beyond the sequence falls back to its default sound. Later tracks get
            // -1, which fails the range test below and leaves the name empty.
            const auto index = t < sequence.tracks ? sequence.lanes[(size_t) t]
                                                   : (t < limits::pads ? PadRecording::defaultPadSounds[t] : -1);
            const auto& sounds = processor->bank->sounds;
            const auto& user = t < sequence.tracks ? sequence.userSounds[(size_t) t] : nullptr;
            trackName = user != nullptr ? user->sound.name
                      : juce::isPositiveAndBelow (index, (int) sounds.size()) ? sounds[(size_t) index].name
                                                                              : juce::String();
        }
        // An audio region locks the cycle, though its stored value is still shown.
        cycleSlider.setEnabled (region == nullptr);
        // Without notification, or showing a pattern would come back through onCycle as an edit by
        // the user.
        cycleSlider.setValue (sequence.cycle[(size_t) t], juce::dontSendNotification);
    }
    // Where the track's dry signal goes, in the multi-output plug-in when it is not the main output.
    const auto output = t >= 0 && t < sequence.tracks && processor->hasExtraOutputs() ? sequence.outputs[(size_t) t] : 0;
    // Output 0 gives an empty text, and paint then draws nothing for it.
    outputText = output > 0 ? "to " + Processor::outputName (output) : juce::String();
    repaint();
}

juce::String RackPanel::knobText (int knob, double value)
{
    // The cases are knob indices, so reordering the knobs or knobLabels must be matched here: 4 is
    // "Decay", 6 and 12 are "Time", 9 is "Bits" and 10 is "Hold". For knob 9, a value of 11.6
    // reads "12 bit".
    switch (knob)
    {
        case 4:  return juce::String (value, 2) + " s";
        case 6:  return juce::String (juce::roundToInt (value)) + "/16";
        case 9:  return juce::String (juce::roundToInt (value)) + " bit";
        case 10: return juce::String (juce::roundToInt (value)) + " smp";
        case 12: return juce::String (juce::roundToInt (value)) + " ms";
        default: return juce::String (juce::roundToInt (value)) + "%";
    }
}

void RackPanel::resized()
{
    for (int i = 0; i < 6; ++i)
    {
        selectors[(size_t) i].setBounds (selectorAt[i].x, selectorAt[i].y, selectorWidth, selectorHeight);
        switches[(size_t) i].setBounds (switchBounds);
        // The sends run from y 323 to 518 in steps of 39; the last ends at 539, above the line
        // that paint draws at 550.
        sends[(size_t) i].setBounds (sendX, sendY + sendPitch * i, sendWidth, sendHeight);
    }
    for (int k = 0; k < 18; ++k)
        knobs[(size_t) k].setBounds (knobX[k % 3], knobY, knobWidth, knobHeight);
    cycleSlider.setBounds (cycleBounds);
}

void RackPanel::paint (juce::Graphics& g)
{
    using J = juce::Justification;
    using R = juce::Rectangle<float>;

    ui::label (g, "FX RACK", { 10, 5, 170, 28 }, 18.0f, ui::ink, true, J::centredLeft);
    ui::panel (g, effectPanel, true);
    ui::label (g, params::effectNames[(size_t) shownEffect], { 13, 125, 127, 33 }, 20.0f, ui::ink, true, J::centredLeft);

    for (int j = 0; j < 3; ++j)
    {
        const auto k = 3 * shownEffect + j;
        const auto x = (float) (5 + 65 * j);
        ui::label (g, knobLabels[(size_t) k], R (x, 157, 63, 24), 12.0f, ui::muted, false, J::centred);
        // The value comes from the knob itself, so the text follows automation as well as the
        // mouse.
        ui::label (g, knobText (k, knobs[(size_t) k].getValue()), R (x, 231, 63, 25), 13.0f, ui::ink, false, J::centred);
    }

    ui::label (g, "TRACK SENDS", { 10, 262, 181, 24 }, 16.0f, ui::ink, true, J::centredLeft);
    // track is tested as well, because update returns early when the track goes away and leaves
    // the old outputText in place.
    if (track >= 0 && outputText.isNotEmpty())
        ui::label (g, outputText, { 111, 262, 80, 24 }, 13.0f, ui::muted, true, J::centredRight);
    if (track >= 0)
        ui::label (g, juce::String (track + 1) + "  /  " + trackName, { 10, 282, 183, 23 }, 14.0f,
                   ui::trackColour (track), true, J::centredLeft);

    for (int i = 0; i < 6; ++i)
    {
        // Each row of text starts 18 pixels above its slider; the step of 39 must equal sendPitch
        // or the two drift apart.
        const auto y = (float) (305 + 39 * i);
        ui::label (g, params::effectNames[(size_t) i], R (11, y, 100, 23), 14.0f, ui::ink, false, J::centredLeft);
        ui::label (g, juce::String (juce::roundToInt (sends[(size_t) i].getValue())) + "%", R (130, y, 59, 23),
                   14.0f, ui::muted, false, J::centredRight);
    }

    g.setColour (ui::edge);
    g.drawHorizontalLine (550, 10.0f, 193.0f);
    ui::label (g, "Cycle", { 11, 573, 62, 29 }, 14.0f, ui::muted, false, J::centredLeft);
}

} // namespace kelvo
