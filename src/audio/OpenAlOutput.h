#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace gw {

// The sound device: a fixed pool of sources (the players) and one buffer per clip, all mixed
// into one output whose gain is the master volume. Every call is a no-op without a device.
class OpenAlOutput {
public:
    // Opens the default device and creates `players` sources; is_open() tells whether it worked.
    explicit OpenAlOutput(int players);
    ~OpenAlOutput();
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    bool is_open() const;
    int player_count() const;

    // Uploads mono 16-bit little-endian PCM; returns the clip's handle, or 0 on failure.
    unsigned add_clip(const QByteArray& pcm, int sample_rate);

    bool is_playing(int player) const;
    // Stops the player, gives it the clip and pitch, and starts it from the beginning.
    void start(int player, unsigned clip, float pitch);
    // Stops every player at once.
    void stop_all();
    unsigned clip_of(int player) const;
    float pitch_of(int player) const;

    // Master gain; returns false when the device rejected it.
    bool set_master_gain(float gain);
    float master_gain() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _d;
};

} // namespace gw
