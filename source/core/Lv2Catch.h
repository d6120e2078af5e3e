#pragma once

#include <JuceHeaders.h>

namespace kelvo
{
/** Hands the processor JUCE's LV2 wrapper creates to the layer around the wrapper. While a catch
    is open on a thread, the plug-in entry point reports the processor it makes on that thread
    here; the host owns it as before. */
class Lv2Catch
{
public:
    Lv2Catch() noexcept;
    ~Lv2Catch();
    Lv2Catch (const Lv2Catch&) = delete;
    Lv2Catch& operator= (const Lv2Catch&) = delete;

    /** The processor made while this was open, if any. */
    juce::AudioProcessor* caught() const noexcept { return processor; }

    /** Called by the plug-in entry point for every processor it makes. */
    static void made (juce::AudioProcessor& processor) noexcept;

private:
    Lv2Catch* outer;
    juce::AudioProcessor* processor = nullptr;
};

} // namespace kelvo
