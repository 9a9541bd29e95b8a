import QtQuick
import QtQuick3D

// The fish body: pattern, counter-shading, flash and rim light painted from the table colours,
// bent by the swimming wave. Colours are table colours (sRGB); the shader linearises them.
CustomMaterial {
    shadingMode: CustomMaterial.Shaded
    vertexShader: "qrc:/shaders/fish_body.vert"
    fragmentShader: "qrc:/shaders/fish_body.frag"
    property vector3d base_color
    property vector3d accent_color
    property vector3d belly_color
    property real pattern: 0
    property real is_shark: 0
    property real phase: 0
    property real amp: 0
    property real flash: 0
}
