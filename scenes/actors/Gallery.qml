// The gallery: every species in preview mode, a row of arena-mode fish with labels and health
// bars, and the food creatures when their row exists. `gillwick --gallery` renders it to a PNG.
import QtQuick
import QtQuick3D
import Gillwick.Actors
import Gillwick.Scenes

Item {
    id: root
    width: 1600
    height: 1000

    // Set by the gallery mode.
    property var species: []
    property var arenaFish: []
    property vector3d arenaCamera: Qt.vector3d(0, 2.0, 13.5)
    property url foodRowUrl: ""

    readonly property int columns: 6
    readonly property real previewArea: foodRowUrl.toString() === "" ? 0.5 : 0.44
    readonly property real cellWidth: width / columns
    readonly property real cellHeight: height * previewArea / 2

    // Points where a fish must be drawn and, next to each, a point of plain background.
    function probePoints() {
        const out = []
        for (let i = 0; i < previews.count; ++i) {
            const cell = previews.itemAt(i)
            const p = cell.preview.mapToItem(root, cell.preview.fishScreenPoint())
            out.push({ name: cell.speciesId, x: p.x, y: p.y, bg_x: cell.x + 6, bg_y: cell.y + 6 })
        }
        for (let j = 0; j < arenaFish.length; ++j) {
            const f = arenaFish[j]
            const p = arenaView.mapFrom3DScene(f.world_position)
            out.push({ name: "arena " + f.fish_id, x: arenaView.x + p.x, y: arenaView.y + p.y,
                       bg_x: arenaView.x + 6, bg_y: arenaView.y + 6 })
        }
        if (foodView.item) {
            for (const q of foodView.item.probePoints()) {
                out.push({ name: q.name, x: foodView.x + q.x, y: foodView.y + q.y,
                           bg_x: foodView.x + q.bg_x, bg_y: foodView.y + q.bg_y })
            }
        }
        return out
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#bfe9ff" }
            GradientStop { position: 0.5; color: "#8fd3f4" }
            GradientStop { position: 1.0; color: "#2c7fb8" }
        }
    }

    Repeater {
        id: previews
        model: root.species
        delegate: Item {
            required property int index
            required property string modelData
            readonly property string speciesId: modelData
            readonly property alias preview: preview
            x: (index % root.columns) * root.cellWidth
            y: Math.floor(index / root.columns) * root.cellHeight
            width: root.cellWidth
            height: root.cellHeight

            FishPreview {
                id: preview
                anchors.fill: parent
                anchors.margins: 4
                initial_fish_id: parent.speciesId
            }
            Text {
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottomMargin: 4
                text: parent.speciesId.replace("_", " ")
                font.pixelSize: 18
                font.family: "Quicksand"
                font.bold: true
                color: "#0b3556"
            }
        }
    }

    View3D {
        id: arenaView
        objectName: "ArenaRow"
        x: 0
        y: root.height * root.previewArea
        width: root.width
        height: root.height * (root.foodRowUrl.toString() === "" ? 0.5 : 0.36)
        camera: arenaCam

        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Color
            clearColor: "#1f6fa8"
            antialiasingMode: SceneEnvironment.MSAA
            antialiasingQuality: SceneEnvironment.Medium
        }

        PerspectiveCamera {
            id: arenaCam
            position: root.arenaCamera
            eulerRotation: Qt.vector3d(-4, 0, 0)
            fieldOfView: 40
            clipNear: 0.1
            clipFar: 200
        }
        DirectionalLight {
            eulerRotation: Qt.vector3d(-50, 25, 0)
            brightness: 1.1
            color: Qt.rgba(1.0, 0.98, 0.92, 1)
            ambientColor: Qt.rgba(0.32, 0.48, 0.6, 1)
            castsShadow: true
            shadowFactor: 40
        }
        Model {
            objectName: "ArenaFloor"
            source: "#Rectangle"
            position: Qt.vector3d(0, -4.5, -6)
            eulerRotation.x: -90
            scale: Qt.vector3d(1.2, 0.5, 1)
            materials: PrincipledMaterial { baseColor: "#d9c89a"; roughness: 0.9 }
        }

        Node {
            id: fishContainer
            Repeater3D {
                model: root.arenaFish
                delegate: Fish3DView {
                    required property var modelData
                    actor: modelData
                }
            }
        }
    }

    Item {
        id: overlays
        anchors.fill: arenaView
        Repeater {
            model: root.arenaFish
            delegate: Fish3DOverlay {
                required property var modelData
                actor: modelData
                view: arenaView
            }
        }
    }

    // The food row is a 2D item with its own small world.
    Loader {
        id: foodView
        objectName: "FoodRow"
        x: 0
        y: arenaView.y + arenaView.height
        width: root.width
        height: root.height - y
        active: root.foodRowUrl.toString() !== ""
        source: root.foodRowUrl
    }
}
