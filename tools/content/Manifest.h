#pragma once

#include <JuceHeaders.h>

namespace kelvo::content
{
/** The committed record of what the library was built from: the version of every Debian package
    the pipeline reads or runs, and the SHA-256 of every source file. A build whose inputs differ
    from the record stops, so that a changed source is noticed (and its licence checked) before it
    changes the shipped sounds. */
class Manifest
{
public:
    static const juce::StringArray& packages();

    /** Checks the installed packages and the given inputs against the record in `file`.
        Returns false with a one-sentence message when something differs. */
    static bool check (const juce::File& file, const juce::Array<juce::File>& inputs, juce::String& error);

    /** Writes the record for the installed packages and the given inputs. */
    static bool write (const juce::File& file, const juce::Array<juce::File>& inputs, juce::String& error);

    static juce::String installedVersion (const juce::String& package);
};

} // namespace kelvo::content
