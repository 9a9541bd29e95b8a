import QtQuick
import QtQuick3D

// The underwater look: plain deep-blue background; the materials fog their own colours. At the
// richest level one effect pass adds the glow and does the tone mapping and the colour grade
// (the materials output linear colour); without it the materials grade themselves and the
// background is the graded colour of the water.
SceneEnvironment {
    id: env
    // The run's GraphicsQuality; without one the richest level.
    property QtObject quality: null
    readonly property bool glow_pass: quality ? quality.glow_pass : true

    backgroundMode: SceneEnvironment.Color
    // The second colour is the first after the grade (look_grade in shaders/ocean_grade.glsl).
    clearColor: glow_pass ? Qt.rgba(0.028, 0.19, 0.38, 1) : Qt.rgba(0.0074, 0.567, 0.797, 1)
    tonemapMode: SceneEnvironment.TonemapModeNone
    antialiasingMode: !quality || quality.msaa ? SceneEnvironment.MSAA : SceneEnvironment.NoAA
    antialiasingQuality: SceneEnvironment.Medium

    property Effect post: Effect {
        objectName: "OceanPost"
        property real glow_intensity: 0.22
        property real glow_bloom: 0.015
        property real glow_threshold: 1.15
        passes: Pass {
            shaders: Shader {
                stage: Shader.Fragment
                shader: "qrc:/shaders/ocean_post.frag"
            }
        }
    }
    effects: glow_pass ? [post] : []
}
