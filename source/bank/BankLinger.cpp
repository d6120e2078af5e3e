#include "BankLinger.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace kelvo
{
namespace
{
    using Clock = std::chrono::steady_clock;
    using Held = std::unique_ptr<juce::SharedResourcePointer<Bank>>;

    /** One per loaded module, destroyed with the module's other statics when it is unloaded or
        the process ends: that lets go of the bank before the module's code and data go away. */
    class Keeper
    {
    public:
        ~Keeper()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                ending = true;
                wake.notify_all();
            }
            if (releaser.joinable())
                releaser.join();
            held.reset();
        }

        void keep()
        {
            std::unique_lock<std::mutex> lock (mutex);
            if (ending)
                return;
            until = Clock::now() + linger;
            if (held == nullptr)
                held = std::make_unique<juce::SharedResourcePointer<Bank>>();

            if (waiting)
            {
                wake.notify_all(); // the thread waits on, for the new moment
                return;
            }

            if (releaser.joinable())
                releaser.join(); // the last thread has let go and is past the lock
            try
            {
                releaser = std::thread ([this] { run(); });
                waiting = true;
            }
            catch (const std::system_error&)
            {
                const auto bank = std::move (held); // no thread to let go later: let go now
                lock.unlock();
            }
        }

        bool holding()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return held != nullptr;
        }

        void releaseNow()
        {
            std::unique_lock<std::mutex> lock (mutex);
            const auto bank = std::move (held);
            lock.unlock();
        }

        void setLinger (std::chrono::milliseconds time)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            linger = time;
        }

    private:
        void run()
        {
            std::unique_lock<std::mutex> lock (mutex);
            while (! ending && Clock::now() < until)
                wake.wait_until (lock, until);

            const auto bank = std::move (held);
            waiting = false;
            lock.unlock();
            // `bank` goes here, and with it the bank unless an owner holds it again.
        }

        std::mutex mutex;
        std::condition_variable wake;
        Held held;
        Clock::time_point until;
        std::chrono::milliseconds linger = BankLinger::defaultLinger;
        std::thread releaser;
        bool waiting = false, ending = false;
    };

    Keeper& keeper()
    {
        static Keeper k;
        return k;
    }
} // namespace

BankLinger::BankLinger() { keeper(); }
BankLinger::~BankLinger() { keeper().keep(); }
bool BankLinger::holding() { return keeper().holding(); }
void BankLinger::releaseNow() { keeper().releaseNow(); }
void BankLinger::setLinger (std::chrono::milliseconds time) { keeper().setLinger (time); }

} // namespace kelvo
