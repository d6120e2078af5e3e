/*
 * Runs the built groove generator as a child process and checks that its catalogues are
 * reproducible. Two runs into separate temporary folders must give the same text as each other and
 * as the files in the build's resources folder. A build without the generator skips the tests
 * instead of failing them.
 */
#include <JuceHeaders.h>
#include <gtest/gtest.h>

namespace
{
juce::File buildFile (const char* name) { return juce::File (KELVO_BINARY_DIR).getChildFile (name); }

/** Runs the groove generator into `output` with the build's library catalogues; returns its exit
    code, or -1 when it could not be started. */
int runGenerator (const juce::File& output)
{
    juce::ChildProcess process;
    const juce::StringArray command { buildFile ("kelvo_groove_generator").getFullPathName(), "--output",
                                      output.getFullPathName(), "--catalogues",
                                      buildFile ("resources").getFullPathName() };
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return -1;
    // Drains the pipe before waiting; a child that fills an unread pipe would block and not exit.
    process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return (int) process.getExitCode();
}
} // namespace

TEST (GrooveCatalogue, GeneratorIsReproducibleAndMatchesTheBuild)
{
    if (! buildFile ("kelvo_groove_generator").existsAsFile() || ! buildFile ("resources/performances.json").existsAsFile())
        GTEST_SKIP() << "the groove catalogues have not been generated in this build";

    const juce::TemporaryFile first, second;
    // TemporaryFile only picks an unused name, so the folder has to be created here.
    ASSERT_TRUE (first.getFile().createDirectory());
    ASSERT_TRUE (second.getFile().createDirectory());
    ASSERT_EQ (runGenerator (first.getFile()), 0);
    ASSERT_EQ (runGenerator (second.getFile()), 0);

    for (const auto* name : { "performances.json", "genre-bases.json" })
    {
        const auto text = first.getFile().getChildFile (name).loadFileAsString();
        // A missing file loads as an empty string, so without this check two missing catalogues
        // would compare as equal.
        EXPECT_TRUE (text.isNotEmpty()) << name;
        EXPECT_EQ (text, second.getFile().getChildFile (name).loadFileAsString()) << name << " differs between runs";
        EXPECT_EQ (text, buildFile ("resources").getChildFile (name).loadFileAsString())
            << name << " differs from the catalogue the build embeds";
    }

    // The folders hold files by now, and the plain delete in TemporaryFile's destructor removes a
    // folder only when it is empty.
    first.getFile().deleteRecursively();
    second.getFile().deleteRecursively();
}

TEST (GrooveCatalogue, GeneratorExplainsItself)
{
    if (! buildFile ("kelvo_groove_generator").existsAsFile())
        GTEST_SKIP() << "the groove generator is not built";

    juce::ChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray { buildFile ("kelvo_groove_generator").getFullPathName(), "--help" }));
    const auto text = process.readAllProcessOutput();
    EXPECT_TRUE (text.contains ("--output"));
    EXPECT_EQ (process.getExitCode(), 0u);
}
