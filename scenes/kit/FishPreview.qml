// Layout of the fish preview widget: its own small 3D world on a transparent background.
import QtQuick
import QtQuick3D
import Gillwick.Ui
import Gillwick.Scenes

FishPreview3D {
    id: root

    // Where the middle of the fish's body is drawn, in this widget's pixels.
    function fishScreenPoint() {
        const p = viewport.mapFrom3DScene(root.fish.pivot_position)
        return Qt.point(p.x, p.y)
    }

    View3D {
        id: viewport
        objectName: "PreviewViewport"
        anchors.fill: parent
        camera: camera

        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Transparent
            clearColor: "transparent"
            // Edges are smoothed in screen space by the post pass below.
            antialiasingMode: SceneEnvironment.NoAA
            effects: [saturation]
        }

        Effect {
            id: saturation
            property real saturation: 1.25
            passes: Pass {
                shaders: Shader {
                    stage: Shader.Fragment
                    shader: "qrc:/shaders/preview_saturation.frag"
                }
            }
        }

        PerspectiveCamera {
            id: camera
            position: root.camera_position
            eulerRotation: Qt.vector3d(-4.5, 0, 0)
            fieldOfView: 40
            clipNear: 0.1
            clipFar: 100
        }

        DirectionalLight {
            objectName: "PreviewSun"
            eulerRotation: Qt.vector3d(-35, 35, 0)
            brightness: 1.05
            color: Qt.rgba(1.0, 0.98, 0.92, 1)
            // The world's ambient light, (0.55, 0.8, 0.96) at energy 0.75.
            ambientColor: Qt.rgba(0.55 * 0.75, 0.8 * 0.75, 0.96 * 0.75, 1)
        }

        PointLight {
            objectName: "PreviewRim"
            position: Qt.vector3d(1.5, 1.0, 2.5)
            brightness: 1.1
            color: Qt.rgba(0.85, 0.96, 1.0, 1)
            constantFade: 1.0
            linearFade: 0.0
            quadraticFade: 0.02
        }

        Fish3DView {
            actor: root.fish
        }
    }
}
