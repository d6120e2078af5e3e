/*
 * Checks the Euclidean rhythm editor by driving its controls directly, with no simulated mouse.
 * Sliders are set with synchronous notification, so the ranges that depend on them have followed
 * by the next line; the editor is then painted into an image and its cells are read back by
 * colour. Applying reports through a callback into a record that each test owns and that has to
 * outlive its editor. The preview's hit rule is also compared with the generator's own steps, and
 * the cell layout is measured by itself for cycles up to 1024.
 */
#include "editor/panels/EuclideanEditor.h"
#include "editor/ui/Look.h"
#include "pattern/Generators.h"

#include <gtest/gtest.h>

namespace juce
{
// With true it returns false at once on an empty queue, which lets a caller put a limit on its
// wait.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); // the message loop's own step
}

using namespace kelvo;

namespace
{
struct Applied
{
    // No slider can give -1, so a reported 0 for hits or rotation differs from a callback that
    // never ran.
    int calls = 0, hits = -1, length = -1, rotation = -1;
};

std::unique_ptr<EuclideanEditor> makeEditor (int maxLength, int length, Applied& applied)
{
    return std::make_unique<EuclideanEditor> (maxLength, length, [&applied] (int h, int l, int r)
    {
        ++applied.calls;
        applied.hits = h;
        applied.length = l;
        applied.rotation = r;
    });
}

/** The colour at the centre of each preview cell. */
std::vector<juce::Colour> cellColours (EuclideanEditor& editor)
{
    // Calling paint() directly draws the editor's own content without its child sliders and
    // button, and needs no window.
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g (image);
        editor.paint (g);
    }
    std::vector<juce::Colour> colours;
    const auto n = (int) editor.length.getValue();
    for (int i = 0; i < n; ++i)
    {
        // Cells are at least 4 pixels wide and 8 high, so the pixel at the centre lies wholly
        // inside one and its colour isn't blended with the background.
        const auto centre = EuclideanEditor::cellBounds (i, n).getCentre();
        colours.push_back (image.getPixelAt ((int) centre.x, (int) centre.y));
    }
    return colours;
}

// Indices of the amber cells, in ascending order. A cell must be exactly amber or the resting
// colour, so a sample that lands beside its cell fails here instead of passing as unlit.
std::vector<int> litCells (EuclideanEditor& editor)
{
    std::vector<int> lit;
    const auto colours = cellColours (editor);
    for (size_t i = 0; i < colours.size(); ++i)
    {
        EXPECT_TRUE (colours[i] == ui::amber || colours[i] == ui::edge) << i;
        if (colours[i] == ui::amber)
            lit.push_back ((int) i);
    }
    return lit;
}
}

TEST (EuclideanEditor, ThePreviewIsTheRhythmTheGeneratorWritesForEveryOfferedSetting)
{
    Applied applied;
    constexpr int patternLength = 64;
    auto editor = makeEditor (patternLength, 16, applied);
    ASSERT_EQ (editor->length.getMinimum(), 1.0);
    ASSERT_EQ (editor->length.getMaximum(), (double) patternLength);

    // One sequence serves every setting, so the generator must also clear the steps that the
    // previous setting left on within the cycle.
    Sequence sequence;
    sequence.tracks = 1;
    sequence.setLength (patternLength);
    int settings = 0;
    for (int n = 1; n <= (int) editor->length.getMaximum(); ++n)
    {
        editor->length.setValue (n, juce::sendNotificationSync);
        ASSERT_EQ (editor->hits.getMinimum(), 0.0);
        ASSERT_EQ (editor->hits.getMaximum(), (double) n);
        // The maximum stays at 1 for lengths 1 and 2. At length 1 this offers rotation 1, a full
        // turn, so the preview and the generator must agree there too.
        ASSERT_EQ (editor->rotation.getMaximum(), n < 3 ? 1.0 : n - 1.0);
        for (int k = 0; k <= (int) editor->hits.getMaximum(); ++k)
            for (int r = 0; r <= (int) editor->rotation.getMaximum(); ++r)
            {
                euclideanLane (sequence, 0, k, n, r);
                ASSERT_EQ (sequence.cycle[0], n);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (EuclideanEditor::isHit (i, n, k, r), sequence.step (0, i).on)
                        << "length " << n << ", hits " << k << ", rotation " << r << ", cell " << i;
                ++settings;
            }
    }
    // Guards against ranges that shrink and leave the loops little to compare: hits times
    // rotations, summed over lengths 1 to 64, gives 91522 settings.
    EXPECT_GT (settings, 80000);
}

TEST (EuclideanEditor, ThePaintedCellsFollowTheSliders)
{
    Applied applied;
    auto editor = makeEditor (32, 8, applied);
    EXPECT_EQ (editor->getWidth(), 290);
    EXPECT_EQ (editor->getHeight(), 205);
    EXPECT_EQ (editor->hits.getValue(), 5.0);
    EXPECT_EQ (editor->rotation.getValue(), 0.0);

    EXPECT_EQ (litCells (*editor), (std::vector<int> { 0, 2, 4, 5, 7 }));
    editor->rotation.setValue (1.0, juce::sendNotificationSync);
    // Rotation moves each hit one cell to the right: 0, 2, 4, 5 become 1, 3, 5, 6, and 7 wraps
    // round to 0.
    EXPECT_EQ (litCells (*editor), (std::vector<int> { 0, 1, 3, 5, 6 }));

    // Lowering the length re-ranges the others, which the framework clamps: every cell lit.
    editor->length.setValue (16.0, juce::sendNotificationSync);
    editor->rotation.setValue (0.0, juce::sendNotificationSync);
    // Hits is still 5 here, so the new maximum of 4 pulls it down.
    editor->length.setValue (4.0, juce::sendNotificationSync);
    EXPECT_EQ (editor->hits.getValue(), 4.0);
    EXPECT_EQ (litCells (*editor), (std::vector<int> { 0, 1, 2, 3 }));

    // No hits: every cell at rest, and applying still reports 0 hits.
    editor->hits.setValue (0.0, juce::sendNotificationSync);
    EXPECT_TRUE (litCells (*editor).empty());
    // The editor sits in no call-out box here, so applying has to work without one to close.
    editor->apply.onClick();
    EXPECT_EQ (applied.calls, 1);
    EXPECT_EQ (applied.hits, 0);
    EXPECT_EQ (applied.length, 4);
    EXPECT_EQ (applied.rotation, 0);
}

TEST (EuclideanEditor, RotationRangesAndStartingValues)
{
    Applied applied;
    // Hits start at 5, or at the length when that is shorter. In the fourth case the length 16 is
    // cut to the maximum 12, and the rotation range follows the cut value: 11, not 15.
    const struct { int maxLength, length, hits, rotationMax; } cases[] {
        { 16, 1, 1, 1 }, { 16, 2, 2, 1 }, { 16, 16, 5, 15 }, { 12, 16, 5, 11 }, { 1, 1, 1, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        auto editor = makeEditor (c.maxLength, c.length, applied);
        EXPECT_EQ (editor->length.getValue(), (double) juce::jmin (c.length, c.maxLength));
        EXPECT_EQ (editor->hits.getValue(), (double) c.hits);
        EXPECT_EQ (editor->rotation.getMinimum(), 0.0);
        EXPECT_EQ (editor->rotation.getMaximum(), (double) c.rotationMax);
        EXPECT_FALSE (cellColours (*editor).empty());
    }
    // The record is shared by all the cases: neither setting the starting values nor painting may
    // apply a rhythm.
    EXPECT_EQ (applied.calls, 0);
}

TEST (EuclideanEditor, ApplyingClosesTheCallOutBoxThatHoldsIt)
{
    Applied applied;
    juce::Component parent;
    parent.setBounds (0, 0, 800, 600);
    auto owned = makeEditor (16, 16, applied);
    // The box takes ownership of the editor, so this pointer is good only until the messages that
    // close the box are dispatched.
    auto* editor = owned.get();
    juce::CallOutBox::launchAsynchronously (std::move (owned), { 300, 300, 40, 20 }, &parent);
    ASSERT_EQ (parent.getNumChildComponents(), 1);

    editor->apply.onClick();
    EXPECT_EQ (applied.calls, 1);
    EXPECT_EQ (applied.hits, 5);
    // The box goes from the message loop, not within the click. The count limits the wait, so a
    // box that stays open fails the check below instead of hanging the test.
    for (int i = 0; i < 2000 && parent.getNumChildComponents() > 0; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST (EuclideanEditor, LongCyclesWrapIntoRowsOfReadableCells)
{
    // Every cycle up to the longest pattern: cells at least 4 pixels wide, in order, apart.
    for (int n = 1; n <= 1024; ++n)
    {
        juce::Rectangle<float> previous;
        for (int i = 0; i < n; ++i)
        {
            const auto cell = EuclideanEditor::cellBounds (i, n);
            ASSERT_GE (cell.getWidth(), 4.0f) << "cycle " << n << ", cell " << i;
            ASSERT_GE (cell.getHeight(), 8.0f);
            ASSERT_TRUE (cell.getX() >= 12.0f && cell.getRight() <= 275.01f) << "cycle " << n << ", cell " << i;
            if (i > 0)
            {
                ASSERT_FALSE (cell.intersects (previous)) << "cycle " << n << ", cell " << i;
                // Reading order: a cell is either on a lower row than the one before it or further
                // right.
                ASSERT_TRUE (cell.getY() > previous.getY() || cell.getX() > previous.getX());
            }
            previous = cell;
        }
    }
    // Short cycles keep their single row.
    EXPECT_EQ (EuclideanEditor::cellBounds (51, 52).getY(), EuclideanEditor::cellBounds (0, 52).getY());

    // The editor is as tall as the longest cycle it offers needs, whatever the cycle shown, with
    // the rows above "Apply rhythm".
    Applied applied;
    auto editor = makeEditor (1024, 16, applied);
    const auto height = editor->getHeight();
    const auto last = EuclideanEditor::cellBounds (1023, 1024);
    EXPECT_LT (last.getBottom(), (float) editor->apply.getY());
    EXPECT_EQ (editor->apply.getBottom() + 11, height);
    editor->length.setValue (1024.0, juce::sendNotificationSync);
    EXPECT_EQ (editor->getHeight(), height);
    // Raising the length leaves hits at 5, and finding exactly those among 1024 cells shows that
    // the wrapped rows are painted where cellBounds puts them.
    EXPECT_EQ ((int) litCells (*editor).size(), 5);
    EXPECT_EQ (makeEditor (52, 16, applied)->getHeight(), 205);
}
