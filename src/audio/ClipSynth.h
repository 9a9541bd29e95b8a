#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace gw {

// The sound effects, built from formulas rather than shipped as files: mono, signed 16-bit
// little-endian PCM at SAMPLE_RATE, not looped.
class ClipSynth {
public:
    static constexpr int SAMPLE_RATE = 22050;

    // The eight clip names.
    static const QStringList& names();
    // Length in seconds of a named clip; 0 for an unknown name.
    static double duration(const QString& name);
    // floor(SAMPLE_RATE * d) frames.
    static int frame_count(double duration_s);
    // The clip's PCM bytes (2 per frame); empty for an unknown name.
    static QByteArray synthesize(const QString& name);
    // One sample before quantisation, clamped to -1..1.
    static double sample(const QString& name, int frame);
    // The stored value of a sample: s * 32767 cut toward zero.
    static qint16 quantize(double s);
};

} // namespace gw
