/*
 * Computes each sound effect sample by sample from a table of clips. synthesize looks the name up
 * and calls sample for each frame, which turns the frame into a time and a fading envelope;
 * raw_sample then picks the formula for the clip's kind, and quantize makes the 16-bit value. No
 * state is carried between samples, so each depends on its name and frame alone.
 */
#include "audio/ClipSynth.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace gw {
namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

enum class Kind { Eat, EatBig, Die, Boost, Click, LevelUp, Ring, Hurt };

struct ClipDef {
    const char* name;
    Kind kind;
    double duration;
};

// names() lists these in table order. A new kind also needs its case in raw_sample, or the clip
// comes out silent.
constexpr std::array<ClipDef, 8> CLIPS{{
    {"click", Kind::Click, 0.04},
    {"eat", Kind::Eat, 0.09},
    {"eat_big", Kind::EatBig, 0.16},
    {"hurt", Kind::Hurt, 0.1},
    {"boost", Kind::Boost, 0.07},
    {"ring", Kind::Ring, 0.24},
    {"levelup", Kind::LevelUp, 0.36},
    {"die", Kind::Die, 0.24},
}};

constexpr std::array<double, 4> LEVELUP_NOTES{523.25, 659.25, 783.99, 1046.5};
constexpr std::array<double, 3> RING_NOTES{659.25, 880.0, 1318.5};

const ClipDef* find(const QString& name) {
    for (const ClipDef& c : CLIPS) {
        if (name == QLatin1String(c.name)) {
            return &c;
        }
    }
    return nullptr;
}

// The phase is the elapsed time times the frequency at that time, not an accumulated phase, so
// a linear sweep is heard rising at twice its written slope; the clips are tuned that way.
double tone(double t, double f) {
    return std::sin(TAU * t * f);
}

struct Note {
    double freq;
    double env; // restarts at 1 in each slot
};

template <std::size_t K>
Note arpeggio(const std::array<double, K>& notes, double t, double d) {
    const double slot = d / double(K);
    const int last = int(K) - 1;
    // With the four level-up notes over 0.36 s a slot is 0.09 s: t = 0.2 falls in slot 2, plays
    // 783.99 and has faded to about 0.78. The clamp keeps rounding near the end from indexing past
    // the last note.
    const int j = std::clamp(int(std::floor(t / slot)), 0, last);
    return {notes[std::size_t(j)], 1.0 - std::fmod(t, slot) / slot};
}

double raw_sample(const ClipDef& c, double t, double env) {
    switch (c.kind) {
    case Kind::Eat:
        return 0.36 * env * tone(t, 540.0 + 4200.0 * t);
    case Kind::EatBig: {
        const double f = 280.0 + 1125.0 * t;
        return 0.42 * env * (tone(t, f) + 0.35 * tone(t, 1.5 * f));
    }
    case Kind::Die:
        // The fall gets down to 80.8 at the clip's end, 0.24 s, so the floor of 80 matters only
        // for a longer clip.
        return 0.42 * env * tone(t, std::max(80.0, 220.0 - 580.0 * t));
    case Kind::Boost:
        return 0.24 * env * tone(t, 680.0 + 3700.0 * t);
    case Kind::Click:
        return 0.2 * env * tone(t, 880.0);
    case Kind::LevelUp: {
        const Note n = arpeggio(LEVELUP_NOTES, t, c.duration);
        return 0.32 * n.env * (tone(t, n.freq) + 0.25 * tone(t, 2.0 * n.freq));
    }
    case Kind::Ring: {
        const Note n = arpeggio(RING_NOTES, t, c.duration);
        return 0.3 * n.env * tone(t, n.freq);
    }
    case Kind::Hurt: {
        const double f = std::max(105.0, 185.0 - 800.0 * t);
        return 0.38 * env * (tone(t, f) + 0.3 * tone(t, 0.5 * f));
    }
    }
    return 0.0;
}

} // namespace

const QStringList& ClipSynth::names() {
    static const QStringList list = [] {
        QStringList l;
        for (const ClipDef& c : CLIPS) {
            l.append(QString::fromLatin1(c.name));
        }
        return l;
    }();
    return list;
}

double ClipSynth::duration(const QString& name) {
    const ClipDef* c = find(name);
    return c == nullptr ? 0.0 : c->duration;
}

// A part frame is dropped: 0.09 s is 1984.5 frames, so 1984.
int ClipSynth::frame_count(double duration_s) {
    // The guard keeps a product that lands a hair below a whole number from losing a frame.
    return int(std::floor(double(SAMPLE_RATE) * duration_s + 1e-9));
}

double ClipSynth::sample(const QString& name, int frame) {
    const ClipDef* c = find(name);
    if (c == nullptr) {
        return 0.0;
    }
    const int n = frame_count(c->duration);
    if (frame < 0 || frame >= n) {
        return 0.0;
    }
    const double t = double(frame) / double(SAMPLE_RATE);
    // Falls from 1 at the first frame to 1/n at the last; the range check above means n is at
    // least 1 here.
    const double env = 1.0 - double(frame) / double(n);
    return std::clamp(raw_sample(*c, t, env), -1.0, 1.0);
}

qint16 ClipSynth::quantize(double s) {
    // Scaling by 32767 keeps both ends in range: -1 becomes -32767, and 0.5 becomes 16383.
    return qint16(std::trunc(std::clamp(s, -1.0, 1.0) * 32767.0));
}

QByteArray ClipSynth::synthesize(const QString& name) {
    const ClipDef* c = find(name);
    if (c == nullptr) {
        return {};
    }
    const int n = frame_count(c->duration);
    // The bytes start uninitialised; the loop writes all n * 2 of them.
    QByteArray pcm(qsizetype(n) * 2, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) {
        qToLittleEndian<qint16>(quantize(sample(name, i)), pcm.data() + qsizetype(i) * 2);
    }
    return pcm;
}

} // namespace gw
