/*
 * Checks when a tip appears, changes and goes by calling the mouse handlers of Tips directly with
 * made-up events, so the real pointer need not move. Each test builds its own Panel, sends it
 * events, then reads showing() and waiting(). Where a tip has to come by waiting, the test pumps
 * through PanelWindow until it shows; a check made straight after a call sees what the handler
 * itself did.
 */
#include "editor/ui/Tips.h"
#include "../panels/PanelWindow.h"

#include <gtest/gtest.h>

using namespace kelvo;

namespace
{
    constexpr int delayMs = 200;

    /** A panel with two buttons that have tips and a plain area that has none. */
    struct Panel : juce::Component
    {
        Panel()
        {
            setBounds (0, 0, 300, 100);
            for (auto* b : { &first, &second })
                addAndMakeVisible (*b);
            addAndMakeVisible (plain);
            first.setBounds (0, 0, 100, 40);
            second.setBounds (100, 0, 100, 40);
            plain.setBounds (200, 0, 100, 40);
            first.setTooltip ("First tip");
            second.setTooltip ("Second tip");
        }

        // `where` is relative to `c`, not to the panel: { 1, 10 } on the second button is x = 101
        // in the panel.
        juce::MouseEvent at (juce::Component& c, juce::Point<int> where) const
        {
            const auto now = juce::Time::getCurrentTime();
            return { juce::Desktop::getInstance().getMainMouseSource(), where.toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                     &c, &c, now, where.toFloat(), now, 1, false };
        }

        juce::TextButton first, second;
        juce::Component plain;
        // Declared last, so it is destroyed before the buttons. It is constructed before the
        // constructor body runs, when the panel has no children yet.
        ui::Tips tips { *this, delayMs };
    };

    bool shows (Panel& p, const juce::String& tip) { return kelvo::testing::PanelWindow::pumpUntil ([&] { return p.tips.showing() == tip; }, 5000); }

    /** The pointer comes to rest over the first button, and its tip shows. */
    bool restOnFirst (Panel& p)
    {
        p.tips.mouseEnter (p.at (p.first, { 10, 10 }));
        return shows (p, "First tip");
    }
} // namespace

TEST (Tips, ShowAfterTheRestAndNothingWaitsOnceThePointerIsAway)
{
    Panel p;
    EXPECT_FALSE (p.tips.waiting()) << "nothing runs before the pointer comes";

    p.tips.mouseEnter (p.at (p.first, { 10, 10 }));
    EXPECT_EQ (p.tips.showing(), "") << "a tip waits for the pointer to rest";
    EXPECT_TRUE (p.tips.waiting());
    ASSERT_TRUE (shows (p, "First tip"));
    EXPECT_TRUE (p.getLocalBounds().contains (p.tips.bounds()));
    EXPECT_FALSE (p.tips.waiting());

    p.tips.mouseExit (p.at (p.first, { 10, 10 }));
    EXPECT_EQ (p.tips.showing(), "") << "leaving hides the tip at once";
    EXPECT_FALSE (p.tips.waiting()) << "with the pointer away nothing is scheduled";

    // Over a component without a tip nothing waits either.
    p.tips.mouseEnter (p.at (p.plain, { 10, 10 }));
    EXPECT_FALSE (p.tips.waiting());
}

TEST (Tips, ChangeAtOnceWhileShowingAndGoWhereThereIsNone)
{
    Panel p;
    ASSERT_TRUE (restOnFirst (p));

    // The pointer crosses from the last column of the first button to the second. The exit alone
    // would hide the tip, so the enter that follows must still count as part of the same showing.
    p.tips.mouseExit (p.at (p.first, { 99, 10 }));
    p.tips.mouseEnter (p.at (p.second, { 1, 10 }));
    EXPECT_EQ (p.tips.showing(), "Second tip") << "the next component's tip follows without a new wait";

    p.tips.mouseExit (p.at (p.second, { 99, 10 }));
    p.tips.mouseEnter (p.at (p.plain, { 1, 10 }));
    EXPECT_EQ (p.tips.showing(), "");
    EXPECT_FALSE (p.tips.waiting());
}

TEST (Tips, APressDismissesAndThePressedSpotStaysClear)
{
    Panel p;
    ASSERT_TRUE (restOnFirst (p));

    p.tips.mouseDown (p.at (p.first, { 10, 10 }));
    EXPECT_EQ (p.tips.showing(), "") << "a press takes the tip away";
    p.tips.mouseUp (p.at (p.first, { 10, 10 }));
    // 800 ms is four times the delay, so a tip still scheduled after the press would have shown by
    // now.
    kelvo::testing::PanelWindow::pump (delayMs + 600);
    EXPECT_EQ (p.tips.showing(), "") << "no tip where the pointer was pressed";

    // Moved on and rested, it comes back.
    p.tips.mouseMove (p.at (p.first, { 40, 20 }));
    EXPECT_TRUE (shows (p, "First tip"));

    p.tips.mouseWheelMove (p.at (p.first, { 40, 20 }), {});
    EXPECT_EQ (p.tips.showing(), "") << "scrolling takes the tip away too";
}

TEST (Tips, AMoveBeyondTheRestRadiusStartsTheWaitAgain)
{
    Panel p;
    p.tips.mouseEnter (p.at (p.first, { 10, 10 }));
    // 150 of the 200 ms pass before the move. If the move did not restart the wait, the tip could
    // come about 50 ms later and the last check would fail.
    juce::Thread::sleep (delayMs * 3 / 4);
    // Read before the move, so the measured time can't come out shorter than the wait it covers.
    const auto moved = juce::Time::getMillisecondCounter();
    p.tips.mouseMove (p.at (p.first, { 60, 10 }));
    p.tips.mouseMove (p.at (p.first, { 62, 12 })); // a drift within the radius keeps the new rest
    ASSERT_TRUE (shows (p, "First tip"));
    EXPECT_GE (juce::Time::getMillisecondCounter() - moved, (juce::uint32) delayMs) << "the tip came before a whole rest after the move";
}
