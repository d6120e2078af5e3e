/*
 * Draws a grid of sixteen pads and turns mouse strikes, sound drags and file drops on them into
 * callbacks. Each key knows its index and its panel, through which it reports and from which it
 * reads the selected pad. update copies names, waveforms and tooltips from the sequence into the
 * keys, so painting works from stored values. tick compares the processor's activity values with
 * those last seen and switches the flashes, so a pad also lights when something other than the
 * mouse plays it. Until update has run, the pads have only their index and name.
 */
#include "PadPanel.h"

#include "editor/ui/Look.h"
#include "core/Processor.h"
#include "bank/UserSound.h"
#include "clips/UserSoundScan.h"

#include <cmath>

namespace kelvo
{
namespace
{
    // Geometry: rows from the top (pads 13 to 16) down to the bottom (pads 1 to 4).
    constexpr int padRowY[4] { 392, 280, 168, 56 };
    // padRowY moves in steps of 112, which is padHeight plus the same 8 pixels that padGap leaves
    // between columns, so these numbers must change together.
    constexpr int padHeight = 104, padLeft = 6, padGap = 8;

    constexpr juce::uint32 recordDot = 0xFFFC757B, recordText = 0xFFFC969A;
    constexpr float labelHeight = 14.227642f;

    bool isSoundIndex (const juce::var& description, const Processor* processor)
    {
        // Only whole numbers count as an index, so a drag described by text or by an object is
        // refused here.
        if (! (description.isInt() || description.isInt64()) || processor == nullptr)
            return false;
        // Compared as 64-bit values, so a huge index is not cut down to a small valid one. With 40
        // sounds, 39 passes while 40 and -1 do not.
        return juce::isPositiveAndBelow ((juce::int64) description, (juce::int64) processor->bank->sounds.size());
    }
}

//==================================================================================================
PadPanel::Key::Key()
    : juce::Button ({})
{
    setTriggeredOnMouseDown (true);
    // Clicking a pad leaves the keyboard focus where it was.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    onClick = [this]
    {
        if (owner != nullptr && owner->onPad)
            owner->onPad (index, velocity);
    };
}

int PadPanel::Key::velocityAt (float y, int height) noexcept
{
    // The bottom pixel row is height - 1, so that is the span spread over 126 steps. Heights below
    // 3 use 1, which keeps the divisor positive.
    const auto d = height < 3 ? 1.0f : (float) (height - 1);
    // At height 104 the span is 103: y 26 gives 31.8, rounded to 32, hence velocity 95, and y 103
    // gives 126, hence velocity 1.
    const auto v = juce::roundToInt (y * 126.0f / d);
    // A position outside the pad is still brought into 1 to 127, so a strike never has velocity 0.
    return juce::jlimit (1, 127, 127 - v);
}

void PadPanel::Key::mouseDown (const juce::MouseEvent& e)
{
    // Returning before Button::mouseDown keeps a click for the menu from also striking the pad.
    if (e.mods.isPopupMenu())
    {
        if (owner != nullptr && owner->onMenu)
            owner->onMenu (index, e.getScreenPosition());
        return;
    }
    // A press with another button skips this and strikes at the velocity already stored.
    if (e.mods.isLeftButtonDown())
        velocity = velocityAt (e.position.y, getHeight());
    // The pad triggers on mouse-down, so this call runs onClick at once; velocity has to be stored
    // before it.
    juce::Button::mouseDown (e);
}

void PadPanel::Key::mouseUp (const juce::MouseEvent& e)
{
    juce::Button::mouseUp (e);
    velocity = restingVelocity; // strikes from the keyboard or accessibility use the resting velocity
}

bool PadPanel::Key::isInterestedInDragSource (const SourceDetails& details)
{
    return isSoundIndex (details.description, owner != nullptr ? owner->processor : nullptr)
        || UserSoundScan::fileOfDrag (details.description) != juce::File();
}

void PadPanel::Key::itemDragEnter (const SourceDetails&)
{
    dragOver = true;
    repaint();
}

void PadPanel::Key::itemDragExit (const SourceDetails&)
{
    dragOver = false;
    repaint();
}

void PadPanel::Key::itemDropped (const SourceDetails& details)
{
    // Cleared here so that a completed drop does not leave the pad highlighted.
    dragOver = false;
    // The file form is tried first, and only a description without a file is read as a bank index.
    // The index is checked again against the bank as it is now, which also makes the cast to int
    // fit.
    if (const auto file = UserSoundScan::fileOfDrag (details.description); file != juce::File())
    {
        if (owner != nullptr && owner->onSoundFile)
            owner->onSoundFile (index, file);
    }
    else if (owner != nullptr && owner->onAssign && isSoundIndex (details.description, owner->processor))
        owner->onAssign (index, (int) details.description);
    repaint();
}

bool PadPanel::Key::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The modifiers are read from the system at this moment, because a file drag from another
    // application need not deliver the key events that keep the stored state current.
    return files.size() == 1 && juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown();
}

void PadPanel::Key::filesDropped (const juce::StringArray& files, int, int)
{
    // Alt counts only while the drag is being offered; here just the number of files is checked
    // again.
    if (files.size() == 1 && owner != nullptr && owner->onSoundFile)
        owner->onSoundFile (index, juce::File (files[0]));
}

void PadPanel::Key::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto selected = owner != nullptr && index == owner->selectedPad;
    // The cached picture is redrawn when this key changes, so every value paintFace depends on
    // must be added. Something new drawn there without an entry here would stay stale on screen.
    ui::Key key;
    key.add (getWidth()).add (getHeight()).add (index).add (highlighted).add (down).add (selected)
       .add (flash).add (dragOver).add ((const void*) sound).add (label);
    for (const auto column : envelope)
        key.add (column);
    face.draw (g, getLocalBounds(), key.value, [&] (juce::Graphics& target) { paintFace (target, highlighted, down, selected); });
}

void PadPanel::Key::paintFace (juce::Graphics& g, bool highlighted, bool down, bool selected)
{
    using J = juce::Justification;
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto colour = ui::trackColour (index);
    const auto lit = down || flash;
    const juce::Rectangle<float> face (1.5f, 1.5f, juce::jmax (0.0f, w - 3.0f), juce::jmax (0.0f, h - 3.0f));

    // A hovering drag lights the glass but is not part of lit, so the bar and the waveform keep
    // their normal strength.
    ui::glass (g, face, colour, lit || dragOver, highlighted, down, 8.0f);

    if (selected)
    {
        g.setColour (colour);
        g.drawRoundedRectangle (face, 8.0f, 1.4f);
    }

    g.setColour (colour.withAlpha (lit ? 1.0f : 0.68f));
    g.fillRoundedRectangle (14.0f, h - 6.0f, w - 28.0f, 2.0f, 1.0f);
    g.setColour (colour);
    g.fillRoundedRectangle (13.0f, 15.0f, 4.0f, 13.0f, 2.0f);

    ui::label (g, juce::String::formatted ("%02d", index + 1), { 23, 8, 63, 26 }, 14.0f, ui::muted, true, J::centredLeft);

    g.setColour (ui::well.withAlpha (0.66f));
    const juce::Rectangle<float> badge (w - 40.0f, 10.0f, 27.0f, 24.0f);
    g.fillRoundedRectangle (badge, 4.0f);
    // The mask keeps the lookup within the sixteen letters: pad 0 shows Z and pad 15 shows 4.
    ui::label (g, juce::String::charToString ((juce::juce_wchar) keyLetters[index & 15]), badge, 13.0f, ui::ink, true, J::centred);

    if (sound != nullptr)
    {
        // On a pad 192 wide a column is 164 / 120 = 1.37 pixels. Less the gap of 0.45 that would
        // be 0.92, so the minimum bar width of 1 applies.
        const auto cw = (w - 28.0f) / 120.0f;
        const auto barWidth = juce::jmax (cw - 0.45f, 1.0f);
        g.setColour (colour.withAlpha (lit ? 0.98f : 0.84f));
        for (int i = 0; i < 120; ++i)
        {
            const auto t = envelope[(size_t) i] * 12.5f + 0.6f;
            g.fillRect (14.0f + (float) i * cw, 47.0f - t, barWidth, 2.0f * t);
        }
    }
    else
    {
        ui::label (g, "AUDIO CLIP", { 15, 36, 151, 23 }, 12.0f, colour, true, J::centredLeft);
    }

    g.setColour (ui::ink);
    g.setFont (juce::Font ("Helvetica Neue", labelHeight, juce::Font::bold));
    g.drawFittedText (label, { 14, 60, juce::jmax (0, getWidth() - 28), juce::jmax (0, getHeight() - 68) },
                      J::centredLeft, 2, 0.9f);
}

//==================================================================================================
PadPanel::PadPanel (Processor& p)
    : processor (&p)
{
    setName ("Performance pad grid");
    // keys has sixteen entries, so limits::pads must not be larger.
    for (int i = 0; i < limits::pads; ++i)
    {
        auto& key = keys[(size_t) i];
        key.index = i;
        key.owner = this;
        const auto name = "Pad " + juce::String (i + 1);
        key.setName (name);
        key.setButtonText (name);
        addAndMakeVisible (key);
    }
    midiPads.setTooltip ("Map MIDI channel 10, notes 36 to 51, to pads 1 to 16");
    // A click does not flip the button by itself; its toggle state follows sequence.padMidi at the
    // next update.
    midiPads.onClick = [this]
    {
        if (onMidiPads)
            onMidiPads();
    };
    addAndMakeVisible (midiPads);
}

PadPanel::~PadPanel() = default;

std::array<float, 120> PadPanel::envelopeOf (const Sound& sound)
{
    std::array<float, 120> columns {};
    const auto n = sound.samples.size();
    if (n == 0)
        return columns;

    // With layers the variant follows from the velocity: eight variants give 106 * 8 / 128 = 6. As
    // 106 is below 128, the result stays below n. Without layers the first variant is used.
    const auto& variant = sound.samples[sound.layers ? (106 * n) / 128 : 0];
    const auto d = (juce::int64) variant.size();
    if (d == 0)
        return columns;

    // The tiny starting value keeps the division below from being by zero when the variant is
    // silent.
    auto peak = 0.000001f;
    for (juce::int64 j = 0; j < d; ++j)
    {
        const auto a = std::abs (variant[(size_t) j]);
        // 48000 samples put 400 into each column. With fewer than 120 samples some columns receive
        // none and stay at zero.
        auto& column = columns[(size_t) (j * 120 / d)];
        column = juce::jmax (column, a);
        peak = juce::jmax (peak, a);
    }
    // The square root lifts quiet passages: a column at a quarter of the peak is drawn at half
    // height.
    for (auto& column : columns)
        column = std::sqrt (column / peak);
    return columns;
}

void PadPanel::update (const Sequence& sequence, int selected)
{
    selectedPad = selected;
    // Without notification, so that showing the sequence's state does not run onClick as if the
    // user had pressed the button.
    midiPads.setToggleState (sequence.padMidi, juce::dontSendNotification);

    const auto& sounds = processor->bank->sounds;
    for (int i = 0; i < limits::pads; ++i)
    {
        auto& key = keys[(size_t) i];
        // A pad beyond the sequence's tracks shows its default sound. On a track in use, a user
        // sound takes precedence over the bank index.
        const auto index = i < sequence.tracks ? sequence.lanes[(size_t) i] : PadRecording::defaultPadSounds[i];
        const auto* user = i < sequence.tracks ? sequence.userSounds[(size_t) i].get() : nullptr;
        const auto* s = user != nullptr ? &user->sound
                      : juce::isPositiveAndBelow (index, (int) sounds.size()) ? &sounds[(size_t) index] : nullptr;
        if (s != nullptr && user == nullptr)
            processor->bank->prepare (index); // its samples are read for the envelope
        const auto& region = sequence.regions[(size_t) i];

        if (region != nullptr)
            key.label = region->media != nullptr ? region->media->name : juce::String ("Empty audio");
        else
            key.label = s != nullptr ? s->name : juce::String();

        const auto* source = region != nullptr ? nullptr : s;
        // Sounds are compared by address, so the samples are scanned again only when the pad
        // points at another Sound. Painting tests this pointer for null but does not read through
        // it.
        if (source != key.sound)
        {
            key.sound = source;
            key.envelope.fill (0.0f);
            if (source != nullptr)
                key.envelope = envelopeOf (*source);
        }

        key.setTooltip (region != nullptr
                            ? "Audio clip  /  " + key.label
                            : "Track " + juce::String (i + 1) + "  /  " + key.label
                                  + ". Strike higher for more velocity. Drop a sound to assign.");
    }
    repaint();
}

void PadPanel::tick (juce::uint32 nowMs, bool startedOrStopped)
{
    for (int i = 0; i < limits::pads; ++i)
    {
        auto& key = keys[(size_t) i];
        // Relaxed order is enough, because the value is only compared with the last one seen.
        const auto activity = processor->padActivity[(size_t) i].load (std::memory_order_relaxed);
        if (activity != key.seenActivity)
        {
            key.seenActivity = activity;
            // A new strike during a flash restarts its 116 ms.
            key.flashedAt = nowMs;
            key.flash = true;
            key.repaint();
        }
        else if (key.flash && nowMs - key.flashedAt >= flashMs)
        {
            // The unsigned difference stays right when the millisecond counter wraps: flashedAt
            // 0xFFFFFFF0 and nowMs 0x64 are 116 apart, which ends the flash.
            key.flash = false;
            key.repaint();
        }
    }
    if (startedOrStopped)
        repaint (statusStrip());
}

void PadPanel::resized()
{
    const auto w = getWidth();
    // A width of 808 gives a pitch of 200 and pads 192 wide at x 6, 206, 406 and 606. Pads 0 to 3
    // take padRowY[0], the largest y, and so form the lowest row.
    const auto pitch = (w - 8) / 4;
    for (int i = 0; i < limits::pads; ++i)
        keys[(size_t) i].setBounds (padLeft + (i % 4) * pitch, padRowY[i / 4], pitch - padGap, padHeight);
    midiPads.setBounds (w - 121, 8, 113, 28);
}

void PadPanel::paint (juce::Graphics& g)
{
    using J = juce::Justification;
    using R = juce::Rectangle<float>;
    const auto w = (float) getWidth();

    ui::label (g, "Performance pads", { 8, 0, 254, 45 }, 22.0f, ui::ink, true, J::centredLeft);
    // The text area ends at w - 132, just short of the button that resized places at w - 121.
    ui::label (g, midiPads.getToggleState() ? "Channel 10   /   Notes 36-51" : "General MIDI input",
               R (w - 518, 6, 386, 32), 14.0f, ui::muted, false, J::centredRight);

    g.setColour (ui::edge);
    g.drawHorizontalLine (49, 6.0f, w - 7.0f);

    ui::label (g, "Drop a sound onto a pad to assign it. Play near the top for a stronger hit.",
               { 8, 512, 805, 30 }, 14.0f, ui::muted, false, J::centredLeft);

    // The status drawing must stay inside statusStrip, the only area tick repaints when the
    // transport starts or stops. A negative step means armed but not yet running.
    if (processor->armed.load (std::memory_order_relaxed))
    {
        g.setColour (juce::Colour (recordDot));
        g.fillEllipse (9, 551, 8, 8);
        ui::label (g, processor->currentStep.load (std::memory_order_relaxed) >= 0 ? "Recording" : "Record armed",
                   { 23, 542, 180, 25 }, 14.0f, juce::Colour (recordText), true, J::centredLeft);
    }

    ui::label (g, "Overdub   /   1/16", R (w - 309, 540, 294, 29), 14.0f, ui::muted, false, J::centredRight);
}

} // namespace kelvo
