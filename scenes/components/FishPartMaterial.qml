import QtQuick
import QtQuick3D

// One part of a fish model (fin, eye, cheek, jaw, tooth, ...) as the model builder describes
// it: `part` is one entry of Fish3D.model_parts. Qt linearises the QColor albedo itself; the
// emission factor arrives linear from the actor.
PrincipledMaterial {
    required property var part
    baseColor: Qt.rgba(part.albedo.x, part.albedo.y, part.albedo.z, 1)
    roughness: part.roughness
    metalness: 0
    emissiveFactor: part.emission
    lighting: part.material === "unshaded" ? PrincipledMaterial.NoLighting
                                           : PrincipledMaterial.FragmentLighting
    cullMode: part.double_sided ? Material.NoCulling : Material.BackFaceCulling
}
