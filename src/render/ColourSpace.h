#pragma once

#include "core/MathUtil.h"

#include <QVector3D>
#include <QVector4D>

namespace gw::colour_space {

// Table colours are the colours the screen shows (sRGB), as in the 2D pictures. Shaders light
// in linear space, so every colour handed to the GPU raw (vertex colours, instance colours and
// data, vector uniforms) goes through these; Qt converts the QColor inputs of its own materials
// itself. Alpha is coverage and stays as it is.
float to_linear(float srgb);
QVector3D to_linear(const QVector3D& srgb);
QVector4D to_linear(const QVector4D& srgb);
QVector4D to_linear(const Rgba& srgb);

} // namespace gw::colour_space
