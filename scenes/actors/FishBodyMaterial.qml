import QtQuick
import QtQuick3D

// The fish body: pattern, counter-shading, flash and rim light painted from the table colours,
// bent by the swimming wave. Colours are table colours (sRGB); the shader linearises them.
// In the ocean the fish take its look (fog, grade, the cheaper lights); a preview keeps none.
CustomMaterial {
    shadingMode: CustomMaterial.Shaded
    property real look_fog: 0
    property real look_graded: 0
    property bool lambert: false
    vertexShader: "qrc:/shaders/fish_body.vert"
    fragmentShader: lambert ? "qrc:/shaders/fish_body_lambert.frag" : "qrc:/shaders/fish_body.frag"
    property vector3d base_color
    property vector3d accent_color
    property vector3d belly_color
    property real pattern: 0
    property real is_shark: 0
    property real phase: 0
    property real amp: 0
    property real flash: 0
}
