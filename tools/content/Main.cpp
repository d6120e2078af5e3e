// kelvo_sounds: builds the sound library that the plug-in embeds. It synthesises the designed
// sounds, renders and reads the recorded ones from Debian's free soundfonts and sample packages,
// conditions every sound the same way (mono, 32 kHz, trimmed, capped, peak at -1 dBFS, dithered to
// 16 bits), removes duplicates, and writes the FLAC sample archives, the three catalogues, the
// timbre table and a NOTICE of the sources' licences. The same inputs always give the same bytes.

#include "Analysis.h"
#include "Archive.h"
#include "Conditioning.h"
#include "DesignSounds.h"
#include "Manifest.h"
#include "Parallel.h"
#include "Recordings.h"

#include <bank/Bank.h>
#include <bank/DrumSynth.h>

#include <atomic>
#include <iostream>
#include <set>

using namespace kelvo::content;

namespace
{
const char* usage = R"(Usage: kelvo_sounds --out DIR --manifest FILE [options]

Builds the embedded sound library into DIR: timbres.json, acoustic.json, expansion.json,
design.json and the sample archives acoustic00.zip..acoustic14.zip, design00.zip..design21.zip,
expansion00.zip..expansion11.zip, plus a NOTICE file of the recordings' sources and licences.

Options:
  --out DIR            where the resources are written (created if missing)
  --manifest FILE      the committed record of source package versions and file digests;
                       the build stops when an installed source differs from it
  --notice FILE        where the NOTICE is written (default: DIR/../content/NOTICE)
  --work DIR           scratch folder for renders (default: a folder beside DIR)
  --fluidsynth PATH    the fluidsynth program (default: /usr/bin/fluidsynth)
  --threads N          worker threads (default: the number of cores, at most 8)
  --verbose            report each fluidsynth run and list the candidate sounds that were
                       dropped, and why
  --update-manifest    write FILE from the installed packages instead of checking it, then stop
  --help               show this text
)";

// The stem names both the catalogue's JSON file and its numbered zip archives; count is the upper
// limit handed to select, not a checked total.
struct CatalogueSpec
{
    Catalogue catalogue;
    const char* stem;
    int archives;
    int count;
};

// The order matters. Catalogues are selected in this sequence against shared sets of names and
// digests, so an acoustic sound claims its name and audio before an expansion or design one. The
// encoding loop in main also pairs entry c here with shipped[c].
const CatalogueSpec catalogues[] = { { Catalogue::acoustic, "acoustic", 15, 149 },
                                     { Catalogue::expansion, "expansion", 12, 309 },
                                     { Catalogue::design, "design", 22, 824 } };

// Hashes the raw bytes of the floats, so only bit-identical audio counts as equal; two renders
// that differ in one sample's last bit are different sounds.
std::uint64_t digest64 (const std::vector<float>& v)
{
    // The same FNV-1a constants as hashText, which can't serve here because it stops at the first
    // zero byte, and silent samples are full of them.
    std::uint64_t h = 1469598103934665603ull;
    const auto* p = reinterpret_cast<const unsigned char*> (v.data());
    for (size_t i = 0; i < v.size() * sizeof (float); ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h ^ v.size();
}

bool verbose = false;

// Picks the sounds a catalogue ships, at most count of them. The required flags run parallel to
// candidates. The sets seen and names are read and extended, so each call also respects what
// earlier calls kept. The result may be shorter than count when neither candidates nor retuned
// copies suffice.
std::vector<Entry> select (std::vector<Entry> candidates, std::vector<bool> required, int count,
                           std::set<std::uint64_t>& seen, std::set<juce::String>& names)
{
    // Required candidates go first so that optional ones can't use up the places. Within each
    // group the incoming order is kept, and this order decides the entry numbers and so the file
    // names.
    std::vector<size_t> order;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (required[i])
            order.push_back (i);
    for (size_t i = 0; i < candidates.size(); ++i)
        if (! required[i])
            order.push_back (i);

    std::vector<Entry> kept;
    for (auto i : order)
    {
        // The limit binds required candidates too: once count is reached, the rest are left out.
        if (int (kept.size()) >= count)
            break;
        auto& e = candidates[i];
        // A taken name or missing audio rules out required candidates as well, because the timbre
        // table is keyed by name and can hold one sound for each.
        if (e.variants.empty() || names.count (e.name) > 0)
        {
            if (verbose)
                std::cout << "  dropped " << e.name << (e.variants.empty() ? ": silent\n" : ": name taken\n");
            continue;
        }
        // The last variant, which is the top layer of a layered sound, stands for the whole sound
        // here. An optional sound goes if that variant has been shipped; a required one goes on
        // and loses only its repeated variants below.
        if (seen.count (digest64 (e.variants.back())) > 0 && ! required[i])
        {
            if (verbose)
                std::cout << "  dropped " << e.name << ": duplicate\n";
            continue;
        }
        // Inserting into seen reports whether the digest is new, so this drops variants repeated
        // within the sound as well as those kept earlier. The digest is taken before the variant
        // is moved from.
        std::vector<std::vector<float>> unique;
        for (auto& v : e.variants)
            if (seen.insert (digest64 (v)).second)
                unique.push_back (std::move (v));
        // Nothing was added to seen in this case, and the name stays free for a later candidate.
        if (unique.empty())
            continue;
        e.variants = std::move (unique);
        // A single remaining variant has no softer layer to switch to, so the sound stops counting
        // as layered.
        if (e.layers && e.variants.size() < 2)
            e.layers = false;
        names.insert (e.name);
        kept.push_back (std::move (e));
    }

    // Retuned copies (a fourth lower, then a fourth higher) fill any shortfall.
    const auto originals = kept.size();
    // The lower copies of all originals come before any higher one. With 60 originals and a count
    // of 149, pass 0 adds 60 and pass 1 adds the remaining 29. The number of originals is fixed
    // beforehand so that copies are never retuned again.
    for (int pass = 0; pass < 2 && int (kept.size()) < count && originals > 0; ++pass)
        for (size_t i = 0; i < originals && int (kept.size()) < count; ++i)
        {
            // A copy by value, since the push_back below may reallocate kept and would leave a
            // reference dangling.
            auto copy = kept[i];
            copy.name << (pass == 0 ? " Retuned Down" : " Retuned Up");
            if (names.count (copy.name) > 0)
                continue;
            // Five semitones are a factor of 2^(5/12), about 1.335. The lower copy gets 1.335 and
            // the higher one 2^(-5/12), about 0.749, so the exponent's sign is the opposite of the
            // shift recorded in sources.
            const auto ratio = std::pow (2.0, (pass == 0 ? 5.0 : -5.0) / 12.0);
            for (auto& v : copy.variants)
                v = resample (v, ratio);
            copy.sources.add (juce::String ("retuned by ") + (pass == 0 ? "-5" : "+5") + " semitones");
            // Retuning changes the length and the peak, so the copy is conditioned again like any
            // other sound.
            condition (copy);
            names.insert (copy.name);
            kept.push_back (std::move (copy));
        }
    return kept;
}

// Acoustic and expansion names come from the entry and variant numbers: entry 7, variant 2 gives
// a007_2.flac or ex0007_2.flac. Design names use a running counter that advances on each call, so
// call this exactly once per file and in entry order.
juce::String fileNameFor (Catalogue c, int entry, int variant, int& designCounter)
{
    switch (c)
    {
        case Catalogue::acoustic: return "a" + juce::String (entry).paddedLeft ('0', 3) + "_" + juce::String (variant) + ".flac";
        case Catalogue::expansion: return "ex" + juce::String (entry).paddedLeft ('0', 4) + "_" + juce::String (variant) + ".flac";
        default: return "d" + juce::String (designCounter++).paddedLeft ('0', 4) + ".flac";
    }
}

// Gives an empty text when the file can't be read, which leaves only the package's heading in the
// NOTICE.
juce::String licenceText (const juce::String& package)
{
    return juce::File ("/usr/share/doc/" + package + "/copyright").loadFileAsString();
}

} // namespace

// Returns 0 on success, 1 when a step fails and 2 on wrong usage. The sources are checked against
// the manifest before any folder is created or sound rendered.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);
    // Gives the argument after the first occurrence of the name, or an empty string when the name
    // is absent or comes last. Empty therefore means "use the default" below.
    const auto option = [&args] (const juce::String& name) {
        const auto i = args.indexOf (name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : juce::String();
    };
    // The manifest is needed in both modes, the output folder only for a real build. Asking for
    // help counts as success.
    if (args.contains ("--help") || args.contains ("-h") || option ("--manifest").isEmpty()
        || (option ("--out").isEmpty() && ! args.contains ("--update-manifest")))
    {
        std::cout << usage;
        return args.contains ("--help") || args.contains ("-h") ? 0 : 2;
    }

    verbose = args.contains ("--verbose");
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const juce::File manifest (juce::File::getCurrentWorkingDirectory().getChildFile (option ("--manifest")));
    // Planning comes before rendering because the plans determine which source files the manifest
    // has to cover.
    auto plans = recordingPlans();
    const auto inputs = recordingInputs (plans);
    juce::String error;

    if (args.contains ("--update-manifest"))
    {
        if (! Manifest::write (manifest, inputs, error))
        {
            std::cerr << error << "\n";
            return 1;
        }
        std::cout << "Wrote " << manifest.getFullPathName() << " (" << inputs.size() << " source files).\n";
        return 0;
    }
    if (! Manifest::check (manifest, inputs, error))
    {
        std::cerr << error << "\n";
        return 1;
    }

    const auto outDir = juce::File::getCurrentWorkingDirectory().getChildFile (option ("--out"));
    // The work folder is deleted with everything in it at the end of a successful build, so --work
    // must not name a folder that holds anything else. For an output folder /a/res the default is
    // /a/content-work.
    auto workDir = option ("--work").isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile (option ("--work"))
                                                  : outDir.getSiblingFile ("content-work");
    const auto noticeFile = option ("--notice").isNotEmpty()
                                ? juce::File::getCurrentWorkingDirectory().getChildFile (option ("--notice"))
                                : outDir.getSiblingFile ("content").getChildFile ("NOTICE");
    outDir.createDirectory();
    workDir.createDirectory();
    noticeFile.getParentDirectory().createDirectory();
    // An explicit number is raised to at least 1, which also covers text that isn't a number, but
    // has no upper limit; the limit of 8 applies to the default only.
    const auto threads = option ("--threads").isNotEmpty() ? std::max (1, option ("--threads").getIntValue())
                                                           : juce::jlimit (1, 8, juce::SystemStats::getNumCpus());

    // Recorded sounds.
    SourcePaths paths;
    paths.workDirectory = workDir;
    paths.threads = threads;
    paths.verbose = verbose;
    if (option ("--fluidsynth").isNotEmpty())
        paths.fluidsynth = juce::File (option ("--fluidsynth"));
    if (! renderRecordings (plans, paths, error))
    {
        std::cerr << error << "\n";
        return 1;
    }
    // Each task changes only its own plan, so no lock is needed. The same holds for the recipes
    // below.
    parallelFor (plans.size(), threads, [&plans] (size_t i) { condition (plans[i].entry); });
    const auto renderedAt = juce::Time::getMillisecondCounterHiRes();

    // Designed sounds.
    auto recipes = designRecipes();
    parallelFor (recipes.size(), threads, [&recipes] (size_t i) {
        renderDesign (recipes[i]);
        condition (recipes[i].entry);
    });

    // Both sets live across all three catalogues, which is what makes select compare sounds
    // library-wide.
    std::set<std::uint64_t> seen;
    std::set<juce::String> names;
    // The bank's synthesised sounds keep their names: "<colour> <role>" in three styles.
    for (auto* colour : { "Circuit", "Velvet", "Wire", "Ember", "Hollow", "Chrome", "Dust", "Pulse", "Vector", "Prism",
                          "Ion", "Quartz", "Lattice", "Pixel", "Alloy", "Phase", "Debris", "Tidal", "Spark", "Fault",
                          "Orbit", "Glass", "Static", "Comet" })
        for (auto* role : { "Kick", "Snare", "Closed Hat", "Rim", "Low Tom", "Metal Hit", "Clap", "Open Hat", "Shaker",
                            "Clave", "Bell", "Zap" })
            names.insert (juce::String (colour) + " " + role);
    std::vector<std::vector<Entry>> shipped;
    for (const auto& spec : catalogues)
    {
        std::vector<Entry> candidates;
        std::vector<bool> required;
        if (spec.catalogue == Catalogue::design)
            for (auto& r : recipes)
            {
                // Every designed sound is required, so select doesn't drop one merely because its
                // last variant is already shipped.
                candidates.push_back (std::move (r.entry));
                required.push_back (true);
            }
        else
            for (auto& p : plans)
                if (p.entry.catalogue == spec.catalogue)
                {
                    // A plan belongs to one catalogue, so its entry is moved out once; the plans
                    // hold no usable entries after this loop.
                    candidates.push_back (std::move (p.entry));
                    required.push_back (p.required);
                }
        shipped.push_back (select (std::move (candidates), std::move (required), spec.count, seen, names));
    }

    // The timbre table starts with the bank's synthesised sounds (they come first in the bank):
    // index 96 style + 12 colour + role.
    auto* timbres = new juce::DynamicObject();
    {
        using kelvo::DrumSynth::colours, kelvo::DrumSynth::roles, kelvo::DrumSynth::styles;
        // Sized in advance so that each task writes only its own slots. The table itself is filled
        // afterwards on one thread, which keeps its order independent of scheduling.
        std::vector<std::pair<juce::String, juce::String>> synthTimbres ((size_t) kelvo::DrumSynth::soundCount);
        parallelFor ((size_t) (colours * roles), threads, [&synthTimbres] (size_t i) {
            const auto colour = int (i) / roles, role = int (i) % roles;
            const auto sounds = kelvo::DrumSynth::makeSounds (colour, role);
            for (int style = 0; style < styles; ++style)
            {
                const auto& s = sounds[(size_t) style];
                // With the factors given above, i = 29 is colour 2 and role 5, and its style 1
                // lands in slot 96 + 24 + 5 = 125.
                synthTimbres[(size_t) (colours * roles * style + roles * colour + role)]
                    = { s.name, juce::String (timbreText (analyse (s.samples.front().toVector(), sampleRate))) };
            }
        });
        for (const auto& [name, timbre] : synthTimbres)
            timbres->setProperty (name, timbre);
    }

    // Quantise, encode and archive.
    std::map<juce::String, int> licenceCounts;
    juce::int64 flacBytes = 0;
    for (size_t c = 0; c < 3; ++c)
    {
        const auto& spec = catalogues[c];
        auto& entries = shipped[c];
        struct File { size_t entry; int variant; juce::String name; juce::MemoryBlock flac; juce::String digest; };
        // The list is built on one thread because the design counter must advance in order; only
        // then are the files encoded in parallel, each task filling its own element.
        std::vector<File> files;
        int designCounter = 0;
        for (size_t e = 0; e < entries.size(); ++e)
            for (size_t v = 0; v < entries[e].variants.size(); ++v)
                files.push_back ({ e, int (v), fileNameFor (spec.catalogue, int (e), int (v), designCounter), {}, {} });
        parallelFor (files.size(), threads, [&files, &entries] (size_t i) {
            auto& f = files[i];
            // The dither is seeded from the file name, so the samples don't depend on which thread
            // runs the task. A sound that moves to another number gets another name and therefore
            // other bytes.
            const auto samples = quantise (entries[f.entry].variants[size_t (f.variant)], hashText (f.name.toRawUTF8()));
            f.flac = encodeFlac (samples);
            f.digest = sha256 (f.flac.getData(), f.flac.getSize());
        });

        std::vector<StoredZip> zips (size_t (spec.archives));
        juce::Array<juce::var> list;
        for (size_t e = 0; e < entries.size(); ++e)
        {
            const auto& entry = entries[e];
            // Spreads the entries over the archives in consecutive, nearly equal runs and keeps a
            // sound's variants together. For 149 entries in 15 archives, entry 9 gives 135 / 149 =
            // 0, entry 10 gives 150 / 149 = 1 and entry 148 gives 14.
            const auto archive = e * size_t (spec.archives) / std::max<size_t> (1, entries.size());
            // Filled in step, so the nth digest in "sha256" belongs to the nth name in "files".
            juce::Array<juce::var> fileNames, digests;
            for (const auto& f : files)
                if (f.entry == e)
                {
                    zips[archive].add (f.name, f.flac);
                    fileNames.add (f.name);
                    digests.add (f.digest);
                    flacBytes += juce::int64 (f.flac.getSize());
                }
            auto* o = new juce::DynamicObject();
            o->setProperty ("name", entry.name);
            if (spec.catalogue != Catalogue::acoustic)
            {
                o->setProperty ("category", entry.category);
                o->setProperty ("collection", entry.collection);
            }
            o->setProperty ("articulation", entry.articulation);
            o->setProperty ("family", entry.family);
            if (spec.catalogue != Catalogue::acoustic)
                o->setProperty ("layers", entry.layers);
            o->setProperty ("files", fileNames);
            juce::Array<juce::var> sources;
            for (const auto& s : entry.sources)
                sources.add (s);
            o->setProperty ("sources", sources);
            o->setProperty ("license", entry.license);
            o->setProperty ("sha256", digests);
            list.add (juce::var (o));
            // Counts sounds, not files: a sound with four variants adds one.
            licenceCounts[entry.license]++;

            // The timbre describes the loudest variant (the top layer, or the first in turn).
            const auto& audio = entry.layers ? entry.variants.back() : entry.variants.front();
            timbres->setProperty (entry.name, juce::String (timbreText (analyse (audio, sampleRate))));
        }
        for (size_t a = 0; a < zips.size(); ++a)
        {
            const auto file = outDir.getChildFile (juce::String (spec.stem) + juce::String (int (a)).paddedLeft ('0', 2) + ".zip");
            if (! zips[a].write (file))
            {
                std::cerr << "Could not write the archive " << file.getFullPathName() << ".\n";
                return 1;
            }
        }
        // The array's brackets and commas are written by hand so that each sound takes exactly one
        // line, which keeps differences between builds readable.
        juce::String json = "[\n";
        for (int i = 0; i < list.size(); ++i)
            json << "  " << juce::JSON::toString (list[i], true) << (i + 1 < list.size() ? ",\n" : "\n");
        json << "]\n";
        // The flags ask for plain UTF-8 without a byte order mark, and the line ending is fixed,
        // so the bytes are the same on every platform.
        if (! outDir.getChildFile (juce::String (spec.stem) + ".json").replaceWithText (json, false, false, "\n"))
        {
            std::cerr << "Could not write the " << spec.stem << " catalogue.\n";
            return 1;
        }
        std::cout << spec.stem << ": " << entries.size() << " sounds, " << files.size() << " files\n";
    }
    if (! outDir.getChildFile ("timbres.json").replaceWithText (juce::JSON::toString (juce::var (timbres)) + "\n", false, false, "\n"))
    {
        std::cerr << "Could not write the timbre table.\n";
        return 1;
    }

    // NOTICE: which licences the sounds carry, and the full copyright files of the packages.
    juce::String notice;
    notice << "Kelvo Lab sound library\n=======================\n\n"
           << "The designed sounds are synthesised by Kelvo Lab itself (GPL-3.0-or-later). The recorded sounds\n"
           << "were rendered or converted from the Debian packages below; each catalogue entry names its\n"
           << "sources (\"sources\") and licence (\"license\").\n\nSounds per licence:\n";
    // The map iterates in sorted order, so this list doesn't depend on the order in which licences
    // were met.
    for (const auto& [licence, count] : licenceCounts)
        notice << "  " << licence << ": " << count << "\n";
    notice << "\nSource packages:\n";
    for (const auto& p : Manifest::packages())
        notice << "  " << p << " " << Manifest::installedVersion (p) << "\n";
    // The packages that supply sounds; fluidsynth and its library are listed above but have no
    // section here. A new source package has to be added both here and in Manifest::packages().
    for (const auto& p : { "fluid-soundfont-gm", "fluid-soundfont-gs", "fluidr3mono-gm-soundfont", "hydrogen-drumkits",
                           "sonic-pi-samples", "stk", "exadrums" })
        notice << "\n\n==== " << p << ": /usr/share/doc/" << p << "/copyright ====\n\n" << licenceText (p);
    noticeFile.replaceWithText (notice, false, false, "\n");
    // Earlier failures return before this point and leave the renders in place for inspection.
    workDir.deleteRecursively();

    const auto finished = juce::Time::getMillisecondCounterHiRes();
    // The recordings figure runs from the start of the program, so it includes the manifest check
    // as well as rendering and conditioning.
    std::cout << "FLAC data: " << flacBytes << " bytes; recordings " << juce::String ((renderedAt - started) / 1000.0, 1)
              << " s, total " << juce::String ((finished - started) / 1000.0, 1) << " s with " << threads << " threads\n";
    return 0;
}
