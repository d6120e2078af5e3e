#include "core/Processor.h"
#include "editor/Editor.h"

#include <gtest/gtest.h>

using namespace kelvo;

TEST (Editor, OpensAtItsSizeAndPaintsTheBackground)
{
    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (dynamic_cast<Editor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 1280);
    EXPECT_EQ (editor->getHeight(), 800);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (4, 4).getARGB(), 0xFF070B14u);
    EXPECT_EQ (image.getPixelAt (1275, 795).getARGB(), 0xFF070B14u);

    // The product name is drawn in the middle.
    bool bright = false;
    for (int x = 560; x < 720 && ! bright; ++x)
        bright = image.getPixelAt (x, 400).getBrightness() > 0.5f;
    EXPECT_TRUE (bright);
}
