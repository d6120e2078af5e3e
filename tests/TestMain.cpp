#include <JuceHeaders.h>
#include <gtest/gtest.h>

#include <csignal>
#include <execinfo.h>
#include <unistd.h>

#if defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define KELVO_SANITIZED 1
 #endif
#endif
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define KELVO_SANITIZED 1
#endif

namespace
{
    /** Prints the stack of a crash to stderr before the process dies, so that a crash seen only
        on another machine (a CI run) shows where it was. Async-signal-safe calls only. */
    void printStackAndDie (int signal)
    {
        constexpr char heading[] = "\n*** crashed; stack (addr2line -e FILE -f -C OFFSET):\n";
        [[maybe_unused]] const auto w = ::write (STDERR_FILENO, heading, sizeof (heading) - 1);
        void* frames[64];
        ::backtrace_symbols_fd (frames, ::backtrace (frames, 64), STDERR_FILENO);
        std::signal (signal, SIG_DFL);
        std::raise (signal);
    }
}

// Every test executable runs with JUCE initialised (message manager, timers, fonts), as a host
// process would have it.
int main (int argc, char** argv)
{
#ifndef KELVO_SANITIZED // sanitizer builds print their own reports
    for (const auto signal : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT })
        std::signal (signal, printStackAndDie);
#endif
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
