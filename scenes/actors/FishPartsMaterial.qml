import QtQuick
import QtQuick3D

// The parts of a fish (fins, eyes, cheeks, mouth, jaw, teeth, lure), all in one mesh and one
// draw: colours, roughness and emission come from the mesh, the handle transforms from the
// actor. Fins are thin and seen from both sides, so nothing is culled.
CustomMaterial {
    shadingMode: CustomMaterial.Shaded
    cullMode: Material.NoCulling
    // In the ocean the parts take its look (fog, grade, the cheaper lights); a preview keeps none.
    property real look_fog: 0
    property real look_graded: 0
    property bool lambert: false
    vertexShader: "qrc:/shaders/fish_parts.vert"
    fragmentShader: lambert ? "qrc:/shaders/fish_parts_lambert.frag" : "qrc:/shaders/fish_parts.frag"
    property matrix4x4 tail_xf
    property matrix4x4 dorsal_xf
    property matrix4x4 fin_left_xf
    property matrix4x4 fin_right_xf
    property matrix4x4 eye_left_xf
    property matrix4x4 eye_right_xf
    property matrix4x4 mouth_xf
    property matrix4x4 jaw_xf
}
