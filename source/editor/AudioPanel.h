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
    and play cursor, the clip buttons and six exact values. It never changes the region itself:
    every change is a function on an `AudioRegion` handed to its owner through `onEdit`. */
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

    /** Shows the region of `track`; `canAddTrack` enables "+ Audio track". */
    void update (std::shared_ptr<const AudioRegion> region, int track, bool canAddTrack);
    void updateButtons();

    /** Follows the processor's clip or playback cursor; repaints the waveform only when it moved. */
    void refreshCursor();

    /** An undo point, then the edit; nothing without media. */
    void edit (const std::function<void (AudioRegion&)>& fn);

    void drawWaveform (juce::Graphics&);

    void paint (juce::Graphics&) override;
    void resized() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The button with this text, for the owner's tests and keyboard routing. */
    juce::TextButton* button (const juce::String& text) noexcept;

    juce::Rectangle<float> area { 8.0f, 96.0f, 805.0f, 279.0f };

private:
    enum ButtonIndex { addTrack, loadClip, audition, reverseButton, loopButton, trim, normalize,
                       reset, zoomOut, zoomIn, fit, editRange, buttonCount };

    bool hasMedia() const noexcept { return region != nullptr && region->media != nullptr; }
    int sampleCount() const noexcept { return hasMedia() ? region->media->numSamples() : 1; }
    float xOf (double sample) const noexcept;
    void zoom (double factor);
    void valueChanged (int index);

    Processor* processor;
    int track = -1;
    juce::Range<int> view { 0, 1 }, selection;
    int cursor = 0;
    juce::String status;
    std::shared_ptr<const AudioRegion> region;
    juce::Range<int> cachedView;
    juce::Image waveform;
    double shownCursor = -1.0;
    bool shownCursorIsClip = false;

    std::array<juce::TextButton, buttonCount> buttons;
    std::array<juce::Slider, 6> values;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPanel)
};

} // namespace kelvo
