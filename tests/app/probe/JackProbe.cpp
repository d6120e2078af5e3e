// A JACK client for the app's tests: listens to one port for a while and prints, for every cycle,
// the transport's state and frame at the cycle start, the offset of the cycle's first sample
// above a threshold (-1 when none), and the cycle's peak:
//   rolling|stopped FRAME FIRST PEAK
//   usage: kelvo-jack-probe PORT SECONDS
#include <jack/jack.h>
#include <jack/transport.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
struct Cycle
{
    bool rolling;
    jack_nframes_t frame;
    int first;
    float peak;
};

constexpr float threshold = 1.0e-4f;

jack_client_t* client = nullptr;
jack_port_t* input = nullptr;
std::vector<Cycle> cycles;
std::atomic<size_t> count { 0 };

int process (jack_nframes_t frames, void*)
{
    jack_position_t pos;
    const auto state = jack_transport_query (client, &pos);
    const auto* in = static_cast<const float*> (jack_port_get_buffer (input, frames));
    Cycle c { state == JackTransportRolling, pos.frame, -1, 0.0f };
    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        const auto v = std::abs (in[i]);
        if (v > threshold && c.first < 0)
            c.first = (int) i;
        c.peak = std::max (c.peak, v);
    }
    const auto n = count.load();
    if (n < cycles.size())
    {
        cycles[n] = c;
        count = n + 1;
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s PORT SECONDS\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof (argv[2]);
    cycles.resize ((size_t) (seconds * 192000.0 / 16.0) + 16);

    client = jack_client_open ("kelvo-probe", JackNoStartServer, nullptr);
    if (client == nullptr)
    {
        std::fprintf (stderr, "no JACK server\n");
        return 1;
    }
    input = jack_port_register (client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback (client, process, nullptr);
    if (input == nullptr || jack_activate (client) != 0
        || jack_connect (client, argv[1], jack_port_name (input)) != 0)
    {
        std::fprintf (stderr, "cannot listen to %s\n", argv[1]);
        return 1;
    }
    // Ready once the port is connected: the caller waits for this line.
    std::fprintf (stderr, "listening\n");
    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
    jack_deactivate (client);
    jack_client_close (client);

    for (size_t i = 0; i < count.load(); ++i)
        std::printf ("%s %u %d %.6f\n", cycles[i].rolling ? "rolling" : "stopped", cycles[i].frame, cycles[i].first, cycles[i].peak);
    return 0;
}
