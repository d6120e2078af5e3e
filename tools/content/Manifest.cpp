/*
 * Ties a build to known inputs through a JSON record with two tables: package versions, and
 * SHA-256 digests of source files keyed by full path. Writing the record asks dpkg for each
 * version and hashes each input; checking repeats both and compares. Both use the same package
 * list and the same helpers, in which an empty string means failure. They report the first problem
 * through the error text and return false.
 */
#include "Manifest.h"

#include "Archive.h"

namespace kelvo::content
{
const juce::StringArray& Manifest::packages()
{
    static const juce::StringArray names { "fluidsynth", "libfluidsynth3", "fluid-soundfont-gm", "fluid-soundfont-gs",
                                           "fluidr3mono-gm-soundfont", "hydrogen-drumkits", "sonic-pi-samples", "stk",
                                           "exadrums" };
    return names;
}

// The arguments go to dpkg-query directly, without a shell, so ${Version} arrives unexpanded. The
// output is read to its end before the exit code is asked for. Callers take an empty result as
// "not installed".
juce::String Manifest::installedVersion (const juce::String& package)
{
    juce::ChildProcess query;
    if (! query.start (juce::StringArray { "dpkg-query", "-W", "-f", "${Version}", package }))
        return {};
    const auto out = query.readAllProcessOutput();
    return query.getExitCode() == 0 ? out.trim() : juce::String();
}

namespace
{
juce::String digestOf (const juce::File& f)
{
    juce::MemoryBlock data;
    if (! f.loadFileAsData (data))
        return {};
    return sha256 (data.getData(), data.getSize());
}
} // namespace

// Packages are compared before files, so an upgrade is reported as a version change and not as a
// changed file. Only the given inputs are looked up; extra paths in the record are ignored.
bool Manifest::check (const juce::File& file, const juce::Array<juce::File>& inputs, juce::String& error)
{
    const auto record = juce::JSON::parse (file.loadFileAsString());
    if (! record.isObject())
    {
        error = "The content manifest " + file.getFullPathName() + " is missing or unreadable; run kelvo_sounds --update-manifest.";
        return false;
    }
    for (const auto& p : packages())
    {
        // A package absent from the record reads as an empty string, which differs from any
        // installed version and so fails below.
        const auto want = record["packages"][juce::Identifier (p)].toString();
        const auto have = installedVersion (p);
        if (have.isEmpty())
        {
            error = "The Debian package " + p + " is not installed; run tools/install-packages.";
            return false;
        }
        if (have != want)
        {
            error = "The Debian package " + p + " is at version " + have + " but the content manifest records " + want
                  + "; check its licence and sounds, then run kelvo_sounds --update-manifest.";
            return false;
        }
    }
    // Null when the record has no "inputs" object; each file then counts as unlisted.
    const auto* hashes = record["inputs"].getDynamicObject();
    for (const auto& f : inputs)
    {
        const auto want = hashes != nullptr ? hashes->getProperty (f.getFullPathName()).toString() : juce::String();
        if (want.isEmpty())
        {
            error = "The source file " + f.getFullPathName() + " is not in the content manifest; check its licence, then run kelvo_sounds --update-manifest.";
            return false;
        }
        // An unreadable file has an empty digest, which can't equal the non-empty recorded one, so
        // it is reported as changed.
        if (digestOf (f) != want)
        {
            error = "The source file " + f.getFullPathName() + " changed since the content manifest was written; check it, then run kelvo_sounds --update-manifest.";
            return false;
        }
    }
    return true;
}

// The file is replaced only after every version and digest has been gathered, so a missing package
// or unreadable source leaves the previous record untouched.
bool Manifest::write (const juce::File& file, const juce::Array<juce::File>& inputs, juce::String& error)
{
    auto* versions = new juce::DynamicObject();
    for (const auto& p : packages())
    {
        const auto v = installedVersion (p);
        if (v.isEmpty())
        {
            error = "The Debian package " + p + " is not installed; run tools/install-packages.";
            return false;
        }
        versions->setProperty (p, v);
    }
    auto* hashes = new juce::DynamicObject();
    for (const auto& f : inputs)
    {
        const auto d = digestOf (f);
        if (d.isEmpty())
        {
            error = "Could not read the source file " + f.getFullPathName() + ".";
            return false;
        }
        hashes->setProperty (f.getFullPathName(), d);
    }
    auto* root = new juce::DynamicObject();
    root->setProperty ("packages", juce::var (versions));
    root->setProperty ("inputs", juce::var (hashes));
    if (! file.replaceWithText (juce::JSON::toString (juce::var (root)) + "\n"))
    {
        error = "Could not write the content manifest " + file.getFullPathName() + ".";
        return false;
    }
    return true;
}

} // namespace kelvo::content
