/*
 * Converts sRGB colours to linear light channel by channel, passing alpha through unchanged.
 */
#include "render/ColourSpace.h"

#include <cmath>

namespace gw::colour_space {

// Dark values take the straight segment, the rest the power curve; 0.5 becomes about 0.214.
float to_linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

QVector3D to_linear(const QVector3D& c) {
    return {to_linear(c.x()), to_linear(c.y()), to_linear(c.z())};
}

QVector4D to_linear(const QVector4D& c) {
    return {to_linear(c.x()), to_linear(c.y()), to_linear(c.z()), c.w()};
}

QVector4D to_linear(const Rgba& c) {
    return {to_linear(c.r), to_linear(c.g), to_linear(c.b), c.a};
}

} // namespace gw::colour_space
