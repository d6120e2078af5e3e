#include "PanelWindow.h"

#include "clips/MidiClip.h"
#include "core/Processor.h"
#include "editor/panels/ClipHandle.h"
#include "editor/Editor.h"
#include "surface/Surface.h"

#include <optional>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
/** Points the temporary directory at a folder of this test's own while it lives. The clip cache
    names its files after their bytes in one folder of the temporary directory, and a handle
    deletes the files it dragged when it goes: another program exporting the same clip at the
    same time (another run of these tests) would otherwise delete the file under this test. */
struct OwnTemporaryDirectory
{
    OwnTemporaryDirectory()
    {
        folder.createDirectory();
        setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~OwnTemporaryDirectory()
    {
        if (saved.isEmpty())
            unsetenv ("TMPDIR");
        else
            setenv ("TMPDIR", saved.toRawUTF8(), 1);
        folder.deleteRecursively();
    }
    const juce::String saved = juce::SystemStats::getEnvironmentVariable ("TMPDIR", {});
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("kelvo-clip-handle-" + juce::Uuid().toString(), {}, false);
};

juce::MemoryBlock bytesOf (const juce::MidiFile& clip)
{
    juce::MemoryOutputStream out;
    clip.writeTo (out, 1);
    return out.getMemoryBlock();
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** A pattern of two tracks with a few steps, so its clip has notes in it. */
Sequence somePattern (Processor& processor)
{
    auto s = processor.snapshot();
    for (int w : { 0, 3, 6, 10 })
        s.writeStep (w % 2, w).on = true;
    return s;
}

/** Finds the open warning box and closes it; its message, or empty when none was open. */
juce::String closeAlert()
{
    PanelWindow::pumpPending();
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
        {
            const auto message = alert->getDescription(); // "title. message"
            juce::Component::SafePointer<juce::Component> open (alert);
            alert->exitModalState (0);
            PanelWindow::pumpUntil ([&] { return open == nullptr; }); // it goes from the message loop
            return message;
        }
    return {};
}

struct Handle : ::testing::Test
{
    OwnTemporaryDirectory temporary; // made first, gone last

    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "no display";
        handle.emplace();
        handle->onClick = [this] { ++clicks; };
        window.emplace (*handle, 99, 26, 200);
    }

    void TearDown() override
    {
        window.reset();
        handle.reset();
    }

    void dragBy (float pixels) { dragBy (*window, pixels); }

    static void dragBy (PanelWindow& w, float pixels)
    {
        const juce::Point<float> down (20.0f, 13.0f);
        w.press (down);
        w.drag (down + juce::Point<float> (pixels, 0.0f));
        w.release (down + juce::Point<float> (pixels, 0.0f));
        PanelWindow::pump();
    }

    std::optional<ClipHandle> handle;
    std::optional<PanelWindow> window;
    int clicks = 0;
};
} // namespace

TEST_F (Handle, APlainClickClicksAndADragOfFivePixelsDragsTheClip)
{
    Processor processor;
    const auto pattern = somePattern (processor);
    const auto clip = [&] (MidiScope scope, bool drumKeys)
    {
        return makeMidiClip (pattern, *processor.bank, processor.audibleTracks (pattern.tracks), 124.0, scope, 0, drumKeys);
    };
    auto scope = MidiScope::selectionOrLoop;
    bool drumKeys = false;
    int sources = 0;
    handle->source = [&] { ++sources; return cacheMidiClip (clip (scope, drumKeys)); };

    window->click ({ 20.0f, 13.0f });
    PanelWindow::pump();
    EXPECT_EQ (clicks, 1);

    dragBy (4.0f); // not yet a drag: a click
    EXPECT_EQ (sources, 0);
    EXPECT_EQ (clicks, 2);

    // Every range and mapping of the export menu: the dragged file holds exactly that clip.
    for (auto [s, keys] : { std::pair { MidiScope::selectionOrLoop, false }, { MidiScope::fullPattern, true },
                            { MidiScope::editingBlock, false }, { MidiScope::selectedTrack, true } })
    {
        scope = s;
        drumKeys = keys;
        // An external drag holds the pointer until the window system sees the button go up,
        // which events sent through the peer never show it: each drag gets a fresh window.
        window.emplace (*handle, 99, 26, 200);
        dragBy (5.0f);
        EXPECT_TRUE (handle->isDragging());
        EXPECT_EQ (closeAlert(), juce::String()); // the drag started
        ASSERT_FALSE (handle->getDraggedFiles().isEmpty());
        const auto file = handle->getDraggedFiles().getLast();
        EXPECT_TRUE (file.isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)));
        EXPECT_EQ (bytesOf (file), bytesOf (clip (s, keys)));
    }
    EXPECT_EQ (sources, 4);
    EXPECT_EQ (clicks, 2); // releasing after a drag is not a click
    EXPECT_EQ (handle->getButtonText(), "Drag MIDI");

    // The clips go with the handle (that is, with the editor), and so do their folders.
    const auto files = handle->getDraggedFiles();
    EXPECT_GE (files.size(), 3); // two of the ranges are the same for this short pattern
    window.reset();
    handle.reset();
    for (const auto& f : files)
        EXPECT_FALSE (f.exists()) << f.getFullPathName();
    EXPECT_FALSE (temporary.folder.getChildFile ("Kelvo Lab MIDI").exists());
}

TEST_F (Handle, OnlyEmptyFoldersOfItsOwnGoWithTheHandle)
{
    Processor processor;
    const auto pattern = somePattern (processor);
    handle->source = [&]
    {
        return cacheMidiClip (makeMidiClip (pattern, *processor.bank, processor.audibleTracks (pattern.tracks), 124.0,
                                            MidiScope::fullPattern, 0, true, true),
                              "Midnight Circuit");
    };
    dragBy (5.0f);
    ASSERT_EQ (handle->getDraggedFiles().size(), 1);
    const auto file = handle->getDraggedFiles()[0];
    EXPECT_EQ (file.getFileName(), "Midnight Circuit.mid");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory(), temporary.folder.getChildFile ("Kelvo Lab MIDI"));

    // Something else in the clips' folder stays, and so does the folder.
    const auto other = temporary.folder.getChildFile ("Kelvo Lab MIDI").getChildFile ("other.mid");
    ASSERT_TRUE (other.replaceWithText ("x"));
    window.reset();
    handle.reset();
    EXPECT_FALSE (file.exists());
    EXPECT_FALSE (file.getParentDirectory().exists());
    EXPECT_TRUE (other.existsAsFile());
    EXPECT_TRUE (temporary.folder.isDirectory());
}

TEST_F (Handle, AClipDraggedByTwoEditorsStaysUntilTheLastOfThemCloses)
{
    // Both handles export the same pattern, so both hand the host the same file.
    Processor processor;
    const auto pattern = somePattern (processor);
    const auto source = [&]
    {
        return cacheMidiClip (makeMidiClip (pattern, *processor.bank, processor.audibleTracks (pattern.tracks), 124.0,
                                            MidiScope::fullPattern, 0, false));
    };
    handle->source = source;
    dragBy (5.0f);
    ASSERT_EQ (handle->getDraggedFiles().size(), 1);
    const auto file = handle->getDraggedFiles()[0];

    {
        std::optional<ClipHandle> other;
        other.emplace();
        other->source = source;
        std::optional<PanelWindow> otherWindow;
        otherWindow.emplace (*other, 99, 26, 200);
        dragBy (*otherWindow, 5.0f);
        ASSERT_EQ (other->getDraggedFiles(), juce::Array<juce::File> { file });
        otherWindow.reset();
    }
    EXPECT_TRUE (file.exists()) << "the first editor's host may still read it";

    window.reset();
    handle.reset();
    EXPECT_FALSE (file.exists());
}

TEST_F (Handle, AClipThatCannotBeWrittenIsNotDraggedAndSaysSo)
{
    handle->source = [] { return juce::File(); };
    dragBy (8.0f);
    EXPECT_EQ (closeAlert(), "MIDI export. The MIDI file could not be dragged.");
    EXPECT_TRUE (handle->getDraggedFiles().isEmpty());
    EXPECT_EQ (clicks, 0);
}

TEST (ClipHandleInEditor, TheSurfacesHandleDragsTheClipOfThePatternAndItGoesWithTheEditor)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    OwnTemporaryDirectory temporary;
    Processor processor;
    juce::Array<juce::File> files;
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        editor->setSize (1280, 800);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ClipHandle* handle = nullptr;
        std::function<void (juce::Component&)> find = [&] (juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (auto* h = dynamic_cast<ClipHandle*> (child))
                    handle = h;
                find (*child);
            }
        };
        find (*editor);
        ASSERT_NE (handle, nullptr);
        const juce::TemporaryFile settings (".xml");
        dynamic_cast<Editor&> (*editor).getSurface().useExportSettings (settings.getFile());

        auto& peer = *editor->getPeer();
        const auto at = editor->getLocalPoint (handle, handle->getLocalBounds().getCentre()).toFloat();
        auto time = juce::Time::currentTimeMillis();
        for (auto [offset, mods] : { std::pair { 0.0f, juce::ModifierKeys() }, { 0.0f, juce::ModifierKeys::leftButtonModifier },
                                     { 6.0f, juce::ModifierKeys::leftButtonModifier }, { 6.0f, juce::ModifierKeys() } })
            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at + juce::Point<float> (offset, 0.0f), mods,
                                   1.0f, 0.0f, time += 50);
        PanelWindow::pump();
        EXPECT_EQ (closeAlert(), juce::String());

        const auto pattern = processor.snapshot();
        const auto* bpm = processor.parameters.getRawParameterValue ("bpm");
        const auto expected = makeMidiClip (pattern, *processor.bank, processor.audibleTracks (pattern.tracks), bpm->load(),
                                            MidiScope::selectionOrLoop, 0, false);
        files = handle->getDraggedFiles();
        ASSERT_EQ (files.size(), 1);
        EXPECT_EQ (bytesOf (files[0]), bytesOf (expected));
        EXPECT_EQ (files[0].getFileName(), processor.getProgramName (processor.getCurrentProgram()) + ".mid");
        editor->removeFromDesktop();
    }
    EXPECT_FALSE (files[0].exists());
}
