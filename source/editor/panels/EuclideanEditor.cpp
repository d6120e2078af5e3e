#include "EuclideanEditor.h"

#include "editor/ui/Accessibility.h"
#include "editor/ui/Look.h"

namespace kelvo
{
namespace
{
    // The largest rotation offered for a cycle: one step less than the cycle, but never a range
    // of a single value.
    int rotationLimit (int cycle) noexcept { return cycle < 3 ? 1 : cycle - 1; }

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

    setSize (290, 205);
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
    const auto w = 263.0f / (float) cycle;
    return { 12.0f + (float) cell * w, 134.0f, juce::jmax (w - 1.0f, 0.8f), 12.0f };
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
    apply.setBounds (143, 164, 134, 30);
}

} // namespace kelvo
