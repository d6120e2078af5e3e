/*
 * Puts the open windows on the accessibility bus while assistive technology is on, through one
 * Watch that the first ScreenReaderLink makes and the last one deletes. The Watch sends an
 * asynchronous question at the start and again on each status signal. Replies and signals are
 * delivered when its timer runs GLib's main context, and they lead to expose(), which builds or
 * drops the AtkTree. The link count and the shared pointer have no lock, so links must be made and
 * destroyed on the message thread.
 */
#include "ScreenReaderLink.h"

#include "AtkTree.h"

#include <atk-bridge.h>
#include <dlfcn.h>
#include <gio/gio.h>

namespace kelvo::access
{
namespace
{
    // RTLD_NOLOAD yields a handle just when the library is already in the process, so asking does
    // not load it. That handle counts as a reference, which dlclose gives back.
    bool isLoaded (const char* library)
    {
        if (auto* handle = dlopen (library, RTLD_LAZY | RTLD_NOLOAD))
        {
            dlclose (handle);
            return true;
        }
        return false;
    }

    AtkObject* rootOfTree() { return AtkTree::get() != nullptr ? AtkTree::get()->root() : nullptr; }
    const gchar* toolkitName() { return "JUCE"; }
    const gchar* toolkitVersion() { return "7.0.5"; }

    /** Whether a session bus is there to ask, without starting one (GLib would otherwise launch a
        bus of its own for an X session that has none). */
    bool hasSessionBus()
    {
        if (const auto* address = std::getenv ("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && *address != 0)
            return true;
        const auto* runtime = std::getenv ("XDG_RUNTIME_DIR");
        // Without an address, the socket in the runtime directory counts: /run/user/1000 is
        // checked for /run/user/1000/bus.
        return runtime != nullptr && juce::File (juce::String (runtime) + "/bus").exists();
    }
} // namespace

/** The process's one link to the accessibility bus, shared by every open editor: it watches
    whether assistive technology is enabled, and while it is, exposes the tree through
    at-spi2-atk and runs GLib's main context on the message thread. */
class ScreenReaderLink::Watch : private juce::Timer
{
public:
    Watch()
    {
        // Returning here or below leaves bus null and the timer stopped: windows are still
        // recorded, but no answer can arrive to expose them.
        if (! isWanted() || ! hasSessionBus())
            return;
        bus = g_bus_get_sync (G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (bus == nullptr)
            return;
        cancellable = g_cancellable_new();
        // The signal reports changes alone, so ask() below fetches the present state; subscribing
        // first keeps a change between the two from being missed.
        subscription = g_dbus_connection_signal_subscribe (bus, nullptr, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                                           "/org/a11y/bus", "org.a11y.Status", G_DBUS_SIGNAL_FLAGS_NONE,
                                                           statusChanged, this, nullptr);
        ask();
        startTimer (idleInterval);
    }

    ~Watch() override
    {
        stopTimer();
        expose (false);
        if (bus != nullptr)
        {
            g_cancellable_cancel (cancellable);
            g_dbus_connection_signal_unsubscribe (bus, subscription);
            g_object_unref (cancellable);
            g_object_unref (bus);
        }
    }

    void add (juce::Component& window, const juce::String& name)
    {
        windows.push_back (&window);
        if (applicationName.isEmpty())
            applicationName = name;
    }

    void remove (juce::Component& window)
    {
        windows.erase (std::remove (windows.begin(), windows.end(), &window), windows.end());
        if (windows.empty())
            expose (false);
    }

    bool isExposed() const noexcept { return tree != nullptr; }

private:
    // While exposed, a screen reader's every question waits for the next tick.
    static constexpr int idleInterval = 250, activeInterval = 4;

    /** Asks the accessibility bus, if it runs, whether assistive technology is enabled. */
    void ask()
    {
        // Returns at once; answered() gets the reply from a later timer tick. Without auto-start,
        // a service that is not running gives an error instead of being launched. The timeout is
        // 5000 ms.
        g_dbus_connection_call (bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "GetAll",
                                g_variant_new ("(s)", "org.a11y.Status"), G_VARIANT_TYPE ("(a{sv})"),
                                G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, cancellable, answered, this);
    }

    static void answered (GObject* source, GAsyncResult* result, gpointer self)
    {
        GError* error = nullptr;
        auto* reply = g_dbus_connection_call_finish (G_DBUS_CONNECTION (source), result, &error);
        if (reply == nullptr)
        {
            // A cancelled call still reaches this callback, and by then the Watch may have been
            // deleted, so self must not be touched in that case.
            const auto cancelled = g_error_matches (error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            g_error_free (error);
            if (! cancelled)
                static_cast<Watch*> (self)->expose (false); // no accessibility bus: nobody listens
            return;
        }
        GVariant* properties = nullptr;
        g_variant_get (reply, "(@a{sv})", &properties);
        gboolean enabled = FALSE, screenReader = FALSE;
        // A lookup that finds no such key, or a value of another type, leaves its variable at
        // FALSE, so a missing property counts as off.
        g_variant_lookup (properties, "IsEnabled", "b", &enabled);
        g_variant_lookup (properties, "ScreenReaderEnabled", "b", &screenReader);
        g_variant_unref (properties);
        g_variant_unref (reply);
        static_cast<Watch*> (self)->expose (enabled || screenReader);
    }

    static void statusChanged (GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer self)
    {
        static_cast<Watch*> (self)->ask();
    }

    // A non-null tree is the exposed state, so repeated answers with the same result change
    // nothing. A yes without windows counts as a no.
    void expose (bool on)
    {
        on = on && ! windows.empty();
        if (on == (tree != nullptr))
            return;
        if (on)
        {
            // ATK's root and toolkit come from us; a process whose toolkit already answers them
            // (a GTK host) is left alone.
            auto* util = ATK_UTIL_CLASS (g_type_class_ref (ATK_TYPE_UTIL));
            // The tree stays null on this path, so a later positive answer tries again.
            if (util->get_root != nullptr && util->get_root != rootOfTree)
            {
                g_type_class_unref (util);
                return;
            }
            // The tree and the three hooks are in place before the bridge starts, since the bridge
            // asks ATK for its root. utilClass keeps the class reference until the hooks are put
            // back.
            tree = std::make_unique<AtkTree> (applicationName);
            saved = { util->get_root, util->get_toolkit_name, util->get_toolkit_version };
            util->get_root = rootOfTree;
            util->get_toolkit_name = toolkitName;
            util->get_toolkit_version = toolkitVersion;
            utilClass = util;
            bridged = atk_bridge_adaptor_init (nullptr, nullptr) == 0;
            startTimer (activeInterval);
        }
        else
        {
            tree.reset();
            if (bridged)
                atk_bridge_adaptor_cleanup();
            bridged = false;
            if (utilClass != nullptr)
            {
                utilClass->get_root = saved.root;
                utilClass->get_toolkit_name = saved.name;
                utilClass->get_toolkit_version = saved.version;
                g_type_class_unref (utilClass);
                utilClass = nullptr;
            }
            startTimer (idleInterval);
        }
    }

    // FALSE keeps an iteration from blocking, and the loop ends at the first one that finds
    // nothing to do. The cap of 64 gives the message thread back when events keep coming.
    void timerCallback() override
    {
        // What the bus has for us: questions from screen readers, the status's answers.
        for (int i = 0; i < 64 && g_main_context_iteration (nullptr, FALSE); ++i)
        {
        }
        // Tested after the loop, because an answer handled there may have just created or dropped
        // the tree.
        if (tree != nullptr)
            tree->update();
    }

    GDBusConnection* bus = nullptr;
    GCancellable* cancellable = nullptr;
    guint subscription = 0;
    std::vector<juce::Component*> windows;
    juce::String applicationName;
    std::unique_ptr<AtkTree> tree;
    AtkUtilClass* utilClass = nullptr;
    struct
    {
        AtkObject* (*root)();
        const gchar* (*name)();
        const gchar* (*version)();
    } saved {};
    bool bridged = false;
};

ScreenReaderLink::ScreenReaderLink (juce::Component& window, const juce::String& applicationName)
    : component (&window)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (links++ == 0)
        shared = new Watch();
    shared->add (window, applicationName);
}

ScreenReaderLink::~ScreenReaderLink()
{
    shared->remove (*component);
    if (--links == 0)
    {
        delete shared;
        shared = nullptr;
    }
}

bool ScreenReaderLink::isExposed() const noexcept { return shared != nullptr && shared->isExposed(); }

bool ScreenReaderLink::isWanted()
{
    // Exactly "1" turns the link off; "0" or "true" does not.
    if (const auto* off = std::getenv ("NO_AT_BRIDGE"); off != nullptr && juce::String (off) == "1")
        return false;
    for (const auto* toolkit : { "libgtk-3.so.0", "libgtk-x11-2.0.so.0", "libgtk-4.so.1" })
        if (isLoaded (toolkit))
            return false;
    return true;
}

ScreenReaderLink::Watch* ScreenReaderLink::shared = nullptr;
int ScreenReaderLink::links = 0;

} // namespace kelvo::access
