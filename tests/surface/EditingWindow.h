#pragma once

#include "SurfaceFixture.h"
#include "../core/ProcessorTestAccess.h"
#include "editor/panels/PanelWindow.h"

namespace kelvo::testing
{
/** A surface in a real window, for editing through the window's peer: mouse, wheel and keys
    take the framework's own hit testing, focus and dispatch. The processor is prepared so that
    a rendered block shows what the surface asked it to play. */
struct EditingWindow
{
    EditingWindow()
    {
        rig.processor.prepareToPlay (48000.0, 512);
        window.takeFocus();
        rig.surface.grabKeyboardFocus();
    }

    SurfaceRig rig;
    PanelWindow window { rig.surface, 1280, 800 };
    Surface& surface = rig.surface;
    SurfaceTestAccess& access = rig.access;

    /** Replaces the pattern with `tracks` empty sound tracks of `length` steps, track 0 selected. */
    void blankPattern (int tracks = 2, int length = 64)
    {
        rig.change ([tracks, length] (Sequence& s)
        {
            s = Sequence();
            s.tracks = tracks;
            for (int t = 0; t < tracks; ++t)
                s.lanes[(size_t) t] = t;
            s.setLength (length);
        }, true);
        access.selectedTrack() = 0;
        access.selectedStep() = 0;
        surface.sync();
    }

    /** The middle of the piano roll's cell at visible column `column` and note `pitch`. */
    juce::Point<float> cell (int column, int pitch)
    {
        const auto roll = access.roll();
        return { (float) (roll.columnX (column) + roll.timelineWidth / 32),
                 (float) RollGeometry::rowY (access.pitchFloor() + RollGeometry::rows - 1 - pitch) + 6.5f };
    }

    bool key (const juce::KeyPress& k) { return window.peer().handleKeyPress (k); }
    bool key (int code, int modifiers = 0) { return key (juce::KeyPress (code, juce::ModifierKeys (modifiers), 0)); }

    void wheel (juce::Point<float> at, float dx, float dy)
    {
        juce::MouseWheelDetails details { dx, dy, false, false, false };
        window.peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at,
                                        juce::Time::currentTimeMillis(), details);
    }

    /** The processor's whole saved state, as the host would store it. */
    juce::MemoryBlock state()
    {
        juce::MemoryBlock block;
        rig.processor.getStateInformation (block);
        return block;
    }

    /** Renders a block and counts the voices it started on `track`. */
    int voicesOn (int track)
    {
        renderBlock (rig.processor, 256);
        int count = 0;
        for (int v = 0; v < Processor::voiceSlots; ++v)
            if (! rig.processor.voiceAt (v).isFree() && rig.processor.voiceAt (v).track == track)
                ++count;
        return count;
    }

    const Step& stepAt (int track, int position) { return surface.sequence.step (track, position); }
};
}
