import QtQuick
import QtQuick3D
import Gillwick.Render
import Gillwick.Actors

// The food field: two instanced models per creature kind, bound to the batch's near and far
// tables (the far ones with the fewer-segment meshes), and the flyers of eaten food. Sits at
// the scene origin (flyers fly in world space).
Node {
    id: root

    property FoodBatch3D batch
    // The look of the ocean the field lies in (fog, grade, lights, glow), when its container
    // offers one.
    readonly property QtObject look: parent && parent.ocean_look ? parent.ocean_look : null
    // Shader clock for the idle animation; advanced here so resting food needs no C++ work.
    property real time: 0

    FrameAnimation {
        running: root.visible
        onTriggered: root.time += frameTime
    }

    CustomMaterial {
        id: fieldMaterial
        shadingMode: CustomMaterial.Shaded
        vertexShader: "qrc:/shaders/food_creature.vert"
        fragmentShader: root.look && root.look.lambert ? "qrc:/shaders/food_creature_lambert.frag"
                                                       : "qrc:/shaders/food_creature.frag"
        property real look_fog: root.look ? root.look.fog : 0
        property real look_graded: root.look ? root.look.graded : 0
        property real glow_boost: root.look ? root.look.glow_emission : 1
        property real animate: 1.0
        property real time: root.time
        property real max_distance: root.batch ? root.batch.draw_distance : 95.0
    }

    CustomMaterial {
        id: flyerMaterial
        shadingMode: CustomMaterial.Shaded
        vertexShader: "qrc:/shaders/food_creature_flyer.vert"
        fragmentShader: root.look && root.look.lambert ? "qrc:/shaders/food_creature_lambert.frag"
                                                       : "qrc:/shaders/food_creature.frag"
        property real look_fog: root.look ? root.look.fog : 0
        property real look_graded: root.look ? root.look.graded : 0
        property real glow_boost: root.look ? root.look.glow_emission : 1
        property real animate: 0.0
        property real time: 0.0
        property real max_distance: root.batch ? root.batch.draw_distance : 95.0
    }

    Repeater3D {
        model: root.batch ? 4 : 0
        delegate: Model {
            required property int index
            objectName: "FoodKind" + index
            castsShadows: false
            receivesShadows: false
            geometry: ProceduralGeometry {
                mesh_name: "food_creature_" + index
                fixed_bounds: true
                bounds_min: root.batch.bounds_min
                bounds_max: root.batch.bounds_max
            }
            instancing: [root.batch.table_0, root.batch.table_1, root.batch.table_2,
                         root.batch.table_3][index]
            materials: [fieldMaterial]
        }
    }

    Repeater3D {
        model: root.batch ? 4 : 0
        delegate: Model {
            required property int index
            objectName: "FarFoodKind" + index
            castsShadows: false
            receivesShadows: false
            geometry: ProceduralGeometry {
                mesh_name: "food_creature_far_" + index
                fixed_bounds: true
                bounds_min: root.batch.bounds_min
                bounds_max: root.batch.bounds_max
            }
            instancing: [root.batch.far_table_0, root.batch.far_table_1, root.batch.far_table_2,
                         root.batch.far_table_3][index]
            materials: [fieldMaterial]
        }
    }

    ProceduralGeometry { id: flyer0; mesh_name: "food_creature_0" }
    ProceduralGeometry { id: flyer1; mesh_name: "food_creature_1" }
    ProceduralGeometry { id: flyer2; mesh_name: "food_creature_2" }
    ProceduralGeometry { id: flyer3; mesh_name: "food_creature_3" }

    Repeater3D {
        model: root.batch ? root.batch.flyers : []
        delegate: Model {
            required property var modelData
            objectName: "FoodFlyer"
            castsShadows: false
            receivesShadows: false
            geometry: [flyer0, flyer1, flyer2, flyer3][modelData.kind]
            position: modelData.position
            rotation: modelData.rotation
            scale: Qt.vector3d(modelData.uniform_scale, modelData.uniform_scale,
                               modelData.uniform_scale)
            materials: [flyerMaterial]
        }
    }
}
