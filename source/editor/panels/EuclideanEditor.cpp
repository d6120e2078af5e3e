#include "EuclideanEditor.h"

#include "editor/ui/Accessibility.h"
#include "editor/ui/Look.h"

#include <cmath>

namespace kelvo
{
namespace
{
    // The largest rotation offered for a cycle: one step less than the cycle, but never a range
    // of a single value.
    int rotationLimit (int cycle) noexcept { return cycle < 3 ? 1 : cycle - 1; }

    // The preview: one row of cells 12 high while each cell, less its 1-pixel gap, is at least
    // 4 pixels wide; longer cycles wrap into rows of three blocks (48 cells of 4.5 pixels), 8
    // high. The editor is made tall enough for the longest cycle it offers, so that it keeps its
    // size (and its place on the screen) while the cycle length changes.
    constexpr float previewLeft = 12.0f, previewTop = 134.0f, previewWidth = 263.0f, minimumCell = 4.0f;
    constexpr float wrappedHeight = 8.0f, wrappedPitch = 11.0f;
    constexpr int wrappedCells = 48;
    constexpr int baseHeight = 205, applyTop = 164;

    int cellsPerRow (int cycle) noexcept
    {
        if (cycle < 1)
            return 1;
        return previewWidth / (float) cycle - 1.0f >= minimumCell ? cycle : wrappedCells;
    }

    int rowCount (int cycle) noexcept { return (cycle + cellsPerRow (cycle) - 1) / cellsPerRow (cycle); }

    // How much taller than its one-row size the editor is for a cycle.
    int extraHeight (int cycle) noexcept
    {
        const auto rows = rowCount (cycle);
        if (rows <= 1)
            return 0;
        const auto bottom = previewTop + (float) (rows - 1) * wrappedPitch + wrappedHeight;
        return (int) std::ceil (bottom - (previewTop + 12.0f));
    }

    void setUpStepper (juce::Component& parent, juce::Slider& slider, const juce::String& name)
    {
        slider.setName (name);
        slider.setSliderStyle (juce::Slider::IncDecButtons);
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 63, 26);
        parent.addAndMakeVisible (slider);
        makeTabStop (slider);
    }
}

EuclideanEditor::EuclideanEditor (int maxLength, int initialLength, std::function<void (int, int, int)> apply_)
    : onApply (std::move (apply_))
{
    maxLength = juce::jmax (1, maxLength);
    initialLength = juce::jlimit (1, maxLength, initialLength);

    setUpStepper (*this, length, "Cycle length");
    setUpStepper (*this, hits, "Hits");
    setUpStepper (*this, rotation, "Rotation");

    length.setRange (1.0, (double) maxLength, 1.0);
    length.setValue (initialLength, juce::dontSendNotification);
    hits.setRange (0.0, (double) initialLength, 1.0);
    hits.setValue (juce::jmin (initialLength, 5), juce::dontSendNotification);
    rotation.setRange (0.0, (double) rotationLimit (initialLength), 1.0);
    rotation.setValue (0.0, juce::dontSendNotification);

    length.onValueChange = [this] { lengthChanged(); };
    hits.onValueChange = [this] { repaint(); };
    rotation.onValueChange = [this] { repaint(); };

    apply.onClick = [this]
    {
        // The callback may end this component's life (the box owns it), so take what is needed first.
        auto* box = findParentComponentOfClass<juce::CallOutBox>();
        if (onApply != nullptr)
            onApply ((int) hits.getValue(), (int) length.getValue(), (int) rotation.getValue());
        if (box != nullptr)
            box->dismiss();
    };
    addAndMakeVisible (apply);

    setSize (290, baseHeight + extraHeight (maxLength));
}

void EuclideanEditor::lengthChanged()
{
    const auto n = (int) length.getValue();
    hits.setRange (0.0, (double) n, 1.0);
    rotation.setRange (0.0, (double) rotationLimit (n), 1.0);
    repaint();
}

bool EuclideanEditor::isHit (int cell, int cycle, int hitCount, int rotationSteps) noexcept
{
    if (cycle < 1)
        return false;
    const auto l = ((cell + cycle - rotationSteps) % cycle + cycle) % cycle;
    return (hitCount * l) % cycle < hitCount;
}

juce::Rectangle<float> EuclideanEditor::cellBounds (int cell, int cycle) noexcept
{
    const auto perRow = cellsPerRow (cycle);
    const auto w = previewWidth / (float) perRow;
    const auto column = cell % perRow, row = cell / perRow;
    if (perRow == cycle)
        return { previewLeft + (float) column * w, previewTop, juce::jmax (w - 1.0f, 0.8f), 12.0f };
    return { previewLeft + (float) column * w, previewTop + (float) row * wrappedPitch, w - 1.0f, wrappedHeight };
}

void EuclideanEditor::paint (juce::Graphics& g)
{
    ui::label (g, "Euclidean rhythm", { 9.0f, 1.0f, 266.0f, 27.0f }, 18.0f, ui::ink, true, juce::Justification::centredLeft);
    const std::pair<const char*, float> captions[] { { "Cycle length", 32.0f }, { "Hits", 62.0f }, { "Rotation", 92.0f } };
    for (const auto& [text, y] : captions)
        ui::label (g, text, { 12.0f, y, 132.0f, 26.0f }, 15.0f, ui::muted, false, juce::Justification::centredLeft);

    const auto n = (int) length.getValue();
    if (n < 1)
        return;
    const auto k = (int) hits.getValue(), r = (int) rotation.getValue();
    for (int i = 0; i < n; ++i)
    {
        g.setColour (isHit (i, n, k, r) ? ui::amber : ui::edge);
        g.fillRect (cellBounds (i, n));
    }
}

void EuclideanEditor::resized()
{
    length.setBounds (154, 32, 123, 26);
    hits.setBounds (154, 62, 123, 26);
    rotation.setBounds (154, 92, 123, 26);
    apply.setBounds (143, applyTop + extraHeight ((int) length.getMaximum()), 134, 30);
}

} // namespace kelvo
