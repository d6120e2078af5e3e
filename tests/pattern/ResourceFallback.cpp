// Until the embedded resources are part of the build, the groove catalogues are served to the
// tests from the files the groove generator wrote into the build tree.
#if ! __has_include("bank/BankData.h")

 #include <JuceHeaders.h>

 #include <map>
 #include <string>

namespace kelvo::BankData
{
const char* getNamedResource (const char* name, int& size)
{
    static const std::map<std::string, juce::MemoryBlock> files = [] {
        std::map<std::string, juce::MemoryBlock> loaded;
        const auto folder = juce::File (KELVO_BINARY_DIR).getChildFile ("resources");
        for (auto [resource, file] : { std::pair { "performances_json", "performances.json" },
                                       std::pair { "genrebases_json", "genre-bases.json" } })
            folder.getChildFile (file).loadFileAsData (loaded[resource]);
        return loaded;
    }();

    const auto found = files.find (name);
    if (found == files.end() || found->second.isEmpty())
    {
        size = 0;
        return nullptr;
    }
    size = (int) found->second.getSize();
    return static_cast<const char*> (found->second.getData());
}
} // namespace kelvo::BankData

#endif
