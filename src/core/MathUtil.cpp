/*
 * Provides stateless helpers for easing, angles and colours. The exponential approaches cover a
 * share of the gap to the goal on each call, taking that share from approach_factor(); the angle
 * version first wraps the gap so it turns the short way.
 */
#include "core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace gw {

double clamp_dt(double dt) {
    // A zero or negative dt becomes one millisecond, so a step still advances a little.
    return std::clamp(dt, 0.001, MAX_FRAME_S);
}

double approach_factor(double k, double dt) {
    // Remainders multiply, so two frames of dt leave the same gap as one of 2 * dt and the pace
    // does not depend on the frame rate.
    return 1.0 - std::exp(-k * dt);
}

double exp_approach(double value, double goal, double k, double dt) {
    return value + (goal - value) * approach_factor(k, dt);
}

QVector3D exp_approach(const QVector3D& value, const QVector3D& goal, double k, double dt) {
    return value + (goal - value) * static_cast<float>(approach_factor(k, dt));
}

double wrap_angle(double a) {
    double r = std::fmod(a + PI, TAU);
    // fmod keeps the sign of its dividend, so negative results need another turn. Including zero
    // makes -pi come out as pi.
    if (r <= 0.0) {
        r += TAU;
    }
    return r - PI;
}

double angle_difference(double from, double to) {
    return wrap_angle(to - from);
}

double exp_approach_angle(double value, double goal, double k, double dt) {
    // The result is not wrapped again: easing from 3.1 toward -3.1 moves upward and can pass pi.
    return value + angle_difference(value, goal) * approach_factor(k, dt);
}

double smoothstep(double e0, double e1, double v) {
    // Equal edges would divide by zero, so they act as a hard step at e0.
    if (e1 == e0) {
        return v < e0 ? 0.0 : 1.0;
    }
    const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

Rgba Rgba::from_hex(unsigned rgb, float alpha) {
    return {static_cast<float>((rgb >> 16u) & 0xffu) / 255.0f,
            static_cast<float>((rgb >> 8u) & 0xffu) / 255.0f,
            static_cast<float>(rgb & 0xffu) / 255.0f, alpha};
}

Rgba darken(const Rgba& c, double p) {
    const auto k = static_cast<float>(1.0 - p);
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Rgba lighten(const Rgba& c, double p) {
    const auto f = static_cast<float>(p);
    return {c.r + (1.0f - c.r) * f, c.g + (1.0f - c.g) * f, c.b + (1.0f - c.b) * f, c.a};
}

Rgba blend(const Rgba& c, const Rgba& x, double f) {
    const auto t = static_cast<float>(f);
    return {c.r + (x.r - c.r) * t, c.g + (x.g - c.g) * t, c.b + (x.b - c.b) * t,
            c.a + (x.a - c.a) * t};
}

} // namespace gw
