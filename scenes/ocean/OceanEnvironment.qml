import QtQuick
import QtQuick3D

// The underwater look: plain deep-blue background, then one effect pass for depth fog, glow,
// filmic tone mapping and colour adjustment (the materials output linear colour).
SceneEnvironment {
    id: env
    property bool mobile: false

    backgroundMode: SceneEnvironment.Color
    clearColor: Qt.rgba(0.028, 0.19, 0.38, 1)
    tonemapMode: SceneEnvironment.TonemapModeNone
    antialiasingMode: mobile ? SceneEnvironment.NoAA : SceneEnvironment.MSAA
    antialiasingQuality: SceneEnvironment.Medium

    effects: [
        Effect {
            objectName: "OceanPost"
            property vector3d fog_color: Qt.vector3d(0.038, 0.24, 0.44)
            property real fog_begin: 32
            property real fog_end: 165
            property real fog_curve: 1.1
            property real glow_enabled: env.mobile ? 0.0 : 1.0
            property real glow_intensity: 0.22
            property real glow_bloom: 0.015
            property real glow_threshold: 1.15
            property real exposure: 1.04
            property real brightness: 1.02
            property real contrast: 1.18
            property real saturation: 1.24
            passes: Pass {
                shaders: Shader {
                    stage: Shader.Fragment
                    shader: "qrc:/shaders/ocean_post.frag"
                }
            }
        }
    ]
}
