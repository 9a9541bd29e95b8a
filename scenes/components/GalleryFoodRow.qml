import QtQuick
import QtQuick3D
import Gillwick.Arena

// The four food creatures in a row along x (shrimp, snail, crab, mussel; 1.7 units apart,
// centred on the origin), and to their right a fifth creature caught mid-flight into a mouth.
Node {
    id: row

    // Where the flyer is heading, in this row's own space.
    QtObject {
        id: mouth
        property vector3d world_position: Qt.vector3d(4.6, 0.9, 0)
    }

    FoodBatch3D {
        id: batch
        Component.onCompleted: {
            // Kinds by type and id: type 1 shrimp, even id snail, odd id crab, type 2 mussel.
            // Ids that are multiples of 12 face along +x; the crab (odd id) is turned 30 degrees.
            add_food_maps([
                { id: 0, type: 1, px: -2.55 / 0.04, py: 0, pz: 0 },
                { id: 12, type: 0, px: -0.85 / 0.04, py: 0, pz: 0 },
                { id: 13, type: 0, px: 0.85 / 0.04, py: 0, pz: 0 },
                { id: 24, type: 2, px: 2.55 / 0.04, py: 0, pz: 0 },
                { id: 36, type: 1, px: 3.6 / 0.04, py: 0, pz: 0 }
            ])
            consume_food(36, mouth, true)
            process(0.1)   // a little over halfway into the flight
        }
    }

    FoodField3D {
        batch: batch
    }
}
