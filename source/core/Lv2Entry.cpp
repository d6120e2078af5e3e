// The LV2 binary's entry points: JUCE's LV2 wrapper with a layer of the system's own around it.
// cmake/Plugin.cmake renames JUCE's entry points where its wrapper is compiled and links these
// into the LV2 binary only.
//
// The layer keeps the host's copy of the parameters up to date (Lv2Controls): it sees the
// block's events before the wrapper, adds its messages after the wrapper's in the event output,
// and tells the host every value again after a state restore (which is also how a host loads a
// preset). The host's handle is the layer's; JUCE's editor, which reaches the wrapper's instance
// through the host's instance-access feature, is given the wrapper's handle instead.

#include "Lv2Catch.h"
#include "Lv2Controls.h"

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <memory>
#include <vector>

extern "C" const LV2_Descriptor* kelvoJuceLv2Descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* kelvoJuceLv2UiDescriptor (uint32_t index);

namespace kelvo
{
namespace
{
    const LV2_Descriptor& wrapper()
    {
        static const auto* descriptor = kelvoJuceLv2Descriptor (0);
        return *descriptor;
    }

    const LV2UI_Descriptor& wrapperUi()
    {
        static const auto* descriptor = kelvoJuceLv2UiDescriptor (0);
        return *descriptor;
    }

    const void* featureData (const LV2_Feature* const* features, const char* uri)
    {
        for (auto f = features; f != nullptr && *f != nullptr; ++f)
            if (std::strcmp ((*f)->URI, uri) == 0)
                return (*f)->data;
        return nullptr;
    }

    struct Instance
    {
        LV2_Handle inner = nullptr;
        std::unique_ptr<Lv2Controls> controls;
        std::uint32_t inputPort = UINT32_MAX, outputPort = UINT32_MAX;
        const LV2_Atom_Sequence* input = nullptr;
        LV2_Atom_Sequence* output = nullptr;
    };

    Instance& of (LV2_Handle handle) { return *static_cast<Instance*> (handle); }

    LV2_Handle instantiate (const LV2_Descriptor*, double rate, const char* bundle, const LV2_Feature* const* features)
    {
        auto instance = std::make_unique<Instance>();
        const Lv2Catch processorCatch;
        instance->inner = wrapper().instantiate (&wrapper(), rate, bundle, features);
        if (instance->inner == nullptr)
            return nullptr;

        const auto* map = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));
        if (auto* processor = processorCatch.caught(); processor != nullptr && map != nullptr)
        {
            instance->controls = std::make_unique<Lv2Controls> (*processor, *map, wrapper().URI);
            // The wrapper's ports: the audio channels, then the event input and output.
            const auto audio = (std::uint32_t) (processor->getTotalNumInputChannels() + processor->getTotalNumOutputChannels());
            instance->inputPort = audio;
            instance->outputPort = audio + 1;
        }
        return instance.release();
    }

    void connect (LV2_Handle handle, std::uint32_t port, void* data)
    {
        auto& instance = of (handle);
        if (port == instance.inputPort)
            instance.input = static_cast<const LV2_Atom_Sequence*> (data);
        else if (port == instance.outputPort)
            instance.output = static_cast<LV2_Atom_Sequence*> (data);
        wrapper().connect_port (instance.inner, port, data);
    }

    void run (LV2_Handle handle, std::uint32_t samples)
    {
        auto& instance = of (handle);
        if (instance.controls == nullptr)
        {
            wrapper().run (instance.inner, samples);
            return;
        }

        instance.controls->read (instance.input);
        // The host sets the output's atom size to the space it has; the wrapper then writes its
        // sequence there (taking that size for the whole buffer, as this does).
        const auto capacity = instance.output != nullptr ? instance.output->atom.size : 0u;
        wrapper().run (instance.inner, samples);
        instance.controls->write (instance.output, capacity);
    }

    void activate (LV2_Handle handle) { wrapper().activate (of (handle).inner); }
    void deactivate (LV2_Handle handle) { wrapper().deactivate (of (handle).inner); }

    void cleanup (LV2_Handle handle)
    {
        std::unique_ptr<Instance> instance (&of (handle));
        instance->controls.reset();
        wrapper().cleanup (instance->inner);
    }

    const LV2_State_Interface& wrapperState()
    {
        static const auto* state = static_cast<const LV2_State_Interface*> (wrapper().extension_data (LV2_STATE__interface));
        return *state;
    }

    LV2_State_Status store (LV2_Handle handle, LV2_State_Store_Function storeFn, LV2_State_Handle state,
                            std::uint32_t flags, const LV2_Feature* const* features)
    {
        return wrapperState().save (of (handle).inner, storeFn, state, flags, features);
    }

    LV2_State_Status restore (LV2_Handle handle, LV2_State_Retrieve_Function retrieveFn, LV2_State_Handle state,
                              std::uint32_t flags, const LV2_Feature* const* features)
    {
        auto& instance = of (handle);
        const auto status = wrapperState().restore (instance.inner, retrieveFn, state, flags, features);
        if (instance.controls != nullptr)
            instance.controls->tellAll();
        return status;
    }

    const void* extensionData (const char* uri)
    {
        static const LV2_State_Interface state { store, restore };
        if (std::strcmp (uri, LV2_STATE__interface) == 0)
            return wrapper().extension_data (uri) != nullptr ? &state : nullptr;
        return wrapper().extension_data (uri);
    }

    LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char* bundle,
                                LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                                const LV2_Feature* const* features)
    {
        std::vector<const LV2_Feature*> list;
        std::vector<LV2_Feature> replaced;
        for (auto f = features; f != nullptr && *f != nullptr; ++f)
            replaced.push_back (**f);
        for (auto& f : replaced)
        {
            if (std::strcmp (f.URI, LV2_INSTANCE_ACCESS_URI) == 0 && f.data != nullptr)
                f.data = of (f.data).inner;
            list.push_back (&f);
        }
        list.push_back (nullptr);
        return wrapperUi().instantiate (&wrapperUi(), pluginUri, bundle, write, controller, widget, list.data());
    }
}
} // namespace kelvo

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;

    static const LV2_Descriptor descriptor { kelvo::wrapper().URI, kelvo::instantiate, kelvo::connect,
                                             kelvo::activate, kelvo::run, kelvo::deactivate,
                                             kelvo::cleanup, kelvo::extensionData };
    return &descriptor;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;

    static const LV2UI_Descriptor descriptor = []
    {
        auto d = kelvo::wrapperUi();
        d.instantiate = kelvo::instantiateUi;
        return d;
    }();
    return &descriptor;
}
