#pragma once

#include "clips/AudioClip.h"

#include <JuceHeaders.h>

#include <array>
#include <functional>
#include <memory>

namespace kelvo
{
class Processor;

/** The editor of one audio track's clip region: the waveform with its IN and OUT points, fades
    and play cursor, trimming, range selection, zoom and scrolling, range copy, cut, paste and
    delete, the clip buttons and six exact values. It never changes the region itself: every change
    is a function on an `AudioRegion` handed to its owner through `onEdit`, after an undo point
    through `beforeEdit`. */
class AudioPanel : public juce::Component,
                   public juce::FileDragAndDropTarget
{
public:
    explicit AudioPanel (Processor& processor);
    ~AudioPanel() override;

    std::function<void (bool newTrack)> onChoose;
    std::function<void (const juce::File&)> onFile;
    std::function<void (const std::function<void (AudioRegion&)>&)> onEdit;
    std::function<void()> beforeEdit;

    /** Shows the region of `track`; `canAddTrack` enables "+ Audio track". A new track or new
        media clears the selection, the cursor and the message and shows the whole clip. */
    void update (std::shared_ptr<const AudioRegion> region, int track, bool canAddTrack);
    void updateButtons();

    /** Follows the processor's clip or playback cursor: repaints the pixel column it leaves and
        the one it enters, nothing while it stays in its column or there is no clip. The panel
        draws the cursor where this last put it. */
    void refreshCursor();

    /** Copy, cut, paste and delete keys; true when the key was one of them (with media). */
    bool rangeKey (const juce::KeyPress& key);

    /** Copies the selection into the panel's clipboard; false without media or selection. */
    bool copyRange();

    /** Replaces the selection (or the empty range at the cursor) by the clipboard when `paste`,
        else deletes the selection, by splicing the media; the region follows the edit. */
    void splice (bool paste);

    /** An undo point, then the edit; nothing without media. */
    void edit (const std::function<void (AudioRegion&)>& fn);

    /** Opens the range menu under "Edit range" (asynchronously). */
    void showMenu();

    /** The range menu's items, and the command of one of its ids. */
    juce::PopupMenu rangeMenu() const;
    void menuCommand (int id);

    void drawWaveform (juce::Graphics&);

    /** The time ruler's labels at 0, 1/4, 1/2 and 3/4 of a view of a clip at `rate` samples per
        second: seconds with two decimals, or as many more as make neighbouring labels differ. */
    static std::array<juce::String, 4> timeLabels (juce::Range<int> view, double rate);

    /** The message shown instead of the hint line; empty shows the hint. */
    void setStatus (const juce::String& message);
    const juce::String& getStatus() const noexcept { return status; }

    juce::Range<int> getView() const noexcept { return view; }
    juce::Range<int> getSelection() const noexcept { return selection; }
    int getCursor() const noexcept { return cursor; }
    bool hasClipboard() const noexcept { return clipboard != nullptr; }

    /** The button with this text, for the owner's tests and keyboard routing. */
    juce::TextButton* button (const juce::String& text) noexcept;
    /** The value slider of this caption ("Start step" ... "Clip gain (dB)"). */
    juce::Slider* valueSlider (const juce::String& caption) noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    juce::Rectangle<float> area { 8.0f, 96.0f, 805.0f, 279.0f };

private:
    enum ButtonIndex { addTrack, loadClip, audition, reverseButton, loopButton, trim, normalize,
                       reset, zoomOut, zoomIn, fit, editRange, buttonCount };

    enum DragMode { none, draggingIn, draggingOut, selecting };

    bool hasMedia() const noexcept { return region != nullptr && region->media != nullptr; }
    int sampleCount() const noexcept { return hasMedia() ? region->media->numSamples() : 1; }
    float xOf (double sample) const noexcept;
    int sampleAt (float x) const noexcept;
    int zoomedLength (double factor) const noexcept;
    void showRange (int start, int length);
    void zoom (double factor);
    void valueChanged (int index);
    void trimToSelection();
    void normalise();
    void resetEdits();
    double playPosition() const;
    int cursorColumn() const;

    Processor* processor;
    int track = -1;
    DragMode dragMode = none;
    int anchor = 0;
    int cursor = 0;
    juce::String status;
    juce::Range<int> view { 0, 1 }, selection;
    std::shared_ptr<const AudioRegion> region;
    std::shared_ptr<const ClipMedia> clipboard;
    juce::Range<int> clipboardRange;
    juce::Range<int> cachedView;
    juce::Image waveform;
    int shownColumn = -1; // the x of the play cursor on screen, -1 for none

    std::array<juce::TextButton, buttonCount> buttons;
    std::array<juce::Slider, 6> values;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPanel)
};

} // namespace kelvo
