#include "Lv2Host.h"
#include "surface/MessagePump.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

// The plug-in's editor through the LV2 UI entry point, as a host opens it: the host's window is
// the parent, the editor reaches the plug-in instance through instance-access (the handle the
// host got from instantiating it) and gets idle calls from the host.

using namespace kelvo::lv2host;

namespace
{
    // JUCE installs its X error handlers only for applications; marking this test program as one
    // lets the embedded windows open and close on a display without a window manager.
    juce::JUCEApplicationBase* noApplication() { return nullptr; }

    bool haveDisplay()
    {
        juce::JUCEApplicationBase::createInstance = &noApplication;
        return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
    }

    const LV2UI_Descriptor* uiDescriptor()
    {
        auto* library = dlopen (KELVO_LV2_BUNDLE "/libKelvo Lab.so", RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr)
            return nullptr;
        auto* entry = reinterpret_cast<const LV2UI_Descriptor* (*) (uint32_t)> (dlsym (library, "lv2ui_descriptor"));
        dlclose (library); // lilv keeps it loaded
        return entry != nullptr ? entry (0) : nullptr;
    }
}

TEST (Lv2Editor, OpensThroughTheHostsInstanceHandleWhileAudioRuns)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";

    Plugin plugin (48000.0, 256);
    ASSERT_TRUE (plugin.loaded());
    plugin.run (256);
    const auto* ui = uiDescriptor();
    ASSERT_NE (ui, nullptr);
    const auto* idle = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface));
    ASSERT_NE (idle, nullptr);

    juce::Component window;
    window.setSize (1700, 900);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);

    for (int round = 0; round < 3; ++round)
    {
        const LV2_Feature access { LV2_INSTANCE_ACCESS_URI, plugin.handle() };
        const LV2_Feature parent { LV2_UI__parent, window.getWindowHandle() };
        const LV2_Feature map { LV2_URID__map, const_cast<LV2_URID_Map*> (&uridMap()) };
        const LV2_Feature* features[] { &access, &parent, &map, nullptr };
        LV2UI_Widget widget = nullptr;
        auto* editor = ui->instantiate (ui, "https://dasko.audio/plugins/kelvo-lab", KELVO_LV2_BUNDLE, nullptr, nullptr, &widget, features);
        ASSERT_NE (editor, nullptr) << "round " << round;
        EXPECT_NE (widget, nullptr);

        for (int i = 0; i < 20; ++i)
        {
            idle->idle (editor);
            plugin.run (256);
            kelvo::testing::pumpMessages (5);
        }
        ui->cleanup (editor);
        kelvo::testing::pumpMessages (20);
    }
    plugin.run (256);
}
