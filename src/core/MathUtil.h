#pragma once

#include <QColor>
#include <QVector3D>
#include <numbers>

namespace gw {

constexpr double PI = std::numbers::pi;
constexpr double TAU = 2.0 * std::numbers::pi;

// Frame time as per-frame steps take it: real time, with only a stall (a frame over
// MAX_FRAME_S) cut to MAX_FRAME_S, so a game at 10 frames a second does not run in slow motion.
constexpr double MAX_FRAME_S = 0.25;
// Steps that are only stable for short times take a long frame in pieces of at most this.
constexpr double SUBSTEP_S = 0.05;
double clamp_dt(double dt);

// Runs step(piece) over clamp_dt(dt) in equal pieces of at most SUBSTEP_S; answers how many.
template <class Step>
int substep(double dt, Step&& step) {
    const double total = clamp_dt(dt);
    int pieces = 1;
    while (total > SUBSTEP_S * pieces) {
        ++pieces;
    }
    const double piece = total / pieces;
    for (int i = 0; i < pieces; ++i) {
        step(piece);
    }
    return pieces;
}

// Fraction of the remaining distance covered in one frame by an exponential approach at rate k.
double approach_factor(double k, double dt);
double exp_approach(double value, double goal, double k, double dt);
QVector3D exp_approach(const QVector3D& value, const QVector3D& goal, double k, double dt);

// Angle wrapped into (-pi, pi].
double wrap_angle(double a);
// Signed shortest turn from a to b, in (-pi, pi].
double angle_difference(double from, double to);
// Exponential approach of an angle along the shortest arc.
double exp_approach_angle(double value, double goal, double k, double dt);

double smoothstep(double e0, double e1, double v);
double lerp(double a, double b, double t);

// Colours as (r, g, b, a) reals in 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr bool operator==(const Rgba&) const = default;
    QColor to_qcolor() const { return QColor::fromRgbF(r, g, b, a); }
    QVector3D rgb() const { return {r, g, b}; }
    static Rgba from_hex(unsigned rgb, float alpha = 1.0f);
};

// Multiplies r, g and b by (1 - p).
Rgba darken(const Rgba& c, double p);
// Moves r, g and b toward 1 by the fraction p.
Rgba lighten(const Rgba& c, double p);
// Per-channel linear interpolation toward x by f (alpha included).
Rgba blend(const Rgba& c, const Rgba& x, double f);

} // namespace gw
