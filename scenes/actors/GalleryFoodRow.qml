import QtQuick
import QtQuick3D
import Gillwick.Actors

// The gallery's food row: the four food creatures side by side (shrimp, snail, crab, mussel)
// and, to their right, a fifth creature caught mid-flight into a mouth. A 2D item with its own
// small world, so the gallery can load it into any strip of its window.
Item {
    id: row

    // Where each resting creature stands on screen, for the gallery's render check.
    function probePoints() {
        const names = ["shrimp", "snail", "crab", "mussel"]
        const xs = [-2.55, -0.85, 0.85, 2.55]
        const out = []
        for (let i = 0; i < names.length; ++i) {
            const p = view.mapFrom3DScene(Qt.vector3d(xs[i], 0, 0))
            out.push({ name: "food " + names[i], x: p.x, y: p.y, bg_x: 6, bg_y: 6 })
        }
        return out
    }

    View3D {
        id: view
        anchors.fill: parent
        camera: camera
        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Color
            clearColor: "#2a86c4"
            antialiasingMode: SceneEnvironment.MSAA
            antialiasingQuality: SceneEnvironment.Medium
        }

        PerspectiveCamera {
            id: camera
            position: Qt.vector3d(1.0, 1.1, 6.2)
            eulerRotation.x: -8
            fieldOfView: 30
            clipNear: 0.1
        }
        DirectionalLight {
            eulerRotation: Qt.vector3d(-45, -30, 0)
            brightness: 1.1
        }
        DirectionalLight {
            eulerRotation: Qt.vector3d(-10, 150, 0)
            brightness: 0.35
        }

        // The mouth the flyer heads for, in world space.
        QtObject {
            id: mouth
            property vector3d world_position: Qt.vector3d(5.0, 0.9, 0)
        }

        FoodBatch3D {
            id: batch
            Component.onCompleted: {
                // Kinds by type and id: type 1 shrimp, even id snail, odd id crab, type 2
                // mussel. Ids that are multiples of 12 face along +x; the crab (odd id) is
                // turned 30 degrees.
                add_food_maps([
                    { id: 0, type: 1, px: -2.55 / 0.04, py: 0, pz: 0 },
                    { id: 12, type: 0, px: -0.85 / 0.04, py: 0, pz: 0 },
                    { id: 13, type: 0, px: 0.85 / 0.04, py: 0, pz: 0 },
                    { id: 24, type: 2, px: 2.55 / 0.04, py: 0, pz: 0 },
                    { id: 36, type: 1, px: 3.5 / 0.04, py: 0, pz: 0.2 / 0.04 }
                ])
                consume_food(36, mouth, true)
                process(0.1) // a little over halfway into the flight
            }
        }

        FoodField3D {
            batch: batch
        }
    }
}
