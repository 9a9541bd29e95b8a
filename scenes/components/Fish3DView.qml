// The 3D view of one Fish3D actor: the parts its model builder describes, placed under the
// handle nodes the actor moves, plus the shield and the three world-space particle emitters.
// Put it in the container the actor lives in; it stays at the container's origin itself, so
// the particles it emits stay behind when the fish moves.
import QtQuick
import QtQuick3D
import QtQuick3D.Particles3D
import Gillwick.Arena
import Gillwick.Render

Node {
    id: root
    required property Fish3D actor

    readonly property var parts: actor.model_parts
    readonly property var handles: actor.handles
    readonly property var bodyPart: parts.find(p => p.role === "body")

    function partsOn(handle) {
        return parts.filter(p => p.handle === handle && p.role !== "body")
    }

    Component.onCompleted: {
        actor.enter_scene()
        adoptAttachedModel()
    }

    // A node handed to attach_3d_fish_model takes the built model's place under the pivot.
    function adoptAttachedModel() {
        if (actor.attached_model && actor.attached_model.parent !== pivot) {
            actor.attached_model.parent = pivot
        }
    }

    Connections {
        target: root.actor
        function onModel_changed() { root.adoptAttachedModel() }
        function onBite_burst(at) { biteBurst.burst(14, 36, at) }
        function onCelebration_burst(at) { celebrationBurst.burst(24, 68, at) }
    }

    component Part: Model {
        required property var modelData
        position: modelData.position
        rotation: modelData.rotation
        scale: modelData.scale
        castsShadows: false
        geometry: ProceduralGeometry { mesh_name: modelData.mesh }
        materials: FishPartMaterial { part: modelData }
    }

    component Handle: Node {
        id: handleNode
        required property string handle
        readonly property var rest: root.handles[handle]
        visible: rest.present
        position: rest.position
        rotation: rest.rotation
        scale: rest.scale
        Repeater3D {
            model: root.partsOn(handleNode.handle)
            delegate: Part {}
        }
    }

    Node {
        id: body_node
        objectName: "Fish3DActor"
        visible: root.actor.is_alive
        position: root.actor.world_position
        scale: root.actor.actor_scale3

        Node {
            id: pivot
            position: root.actor.pivot_position
            rotation: root.actor.pivot_rotation
            scale: root.actor.pivot_scale

            Node {
                id: modelRoot
                visible: !root.actor.model_hidden

                ProceduralGeometry {
                    id: bodyGeometry
                    mesh_name: root.bodyPart ? root.bodyPart.mesh : ""
                }
                Model {
                    id: bodyModel
                    geometry: bodyGeometry
                    scale: root.bodyPart ? root.bodyPart.scale : Qt.vector3d(1, 1, 1)
                    castsShadows: root.actor.casts_shadow
                    materials: FishBodyMaterial {
                        base_color: root.actor.base_color
                        accent_color: root.actor.accent_color
                        belly_color: root.actor.belly_color
                        pattern: root.actor.pattern
                        is_shark: root.actor.is_shark ? 1.0 : 0.0
                        phase: root.actor.phase
                        amp: root.actor.amp
                        flash: root.actor.flash
                    }
                }
                // The outline pass: the same geometry drawn again as an inverted hull.
                Model {
                    geometry: bodyGeometry
                    scale: bodyModel.scale
                    castsShadows: false
                    receivesShadows: false
                    materials: CustomMaterial {
                        shadingMode: CustomMaterial.Unshaded
                        cullMode: Material.FrontFaceCulling
                        vertexShader: "qrc:/shaders/fish_outline.vert"
                        fragmentShader: "qrc:/shaders/fish_outline.frag"
                        property vector3d outline_color: root.actor.outline_color
                        property real is_shark: root.actor.is_shark ? 1.0 : 0.0
                        property real thickness: root.actor.outline_thickness
                        property vector3d body_scale: bodyModel.scale
                        property real phase: root.actor.phase
                        property real amp: root.actor.amp
                    }
                }

                Repeater3D {
                    model: root.partsOn("root")
                    delegate: Part {}
                }
                Handle { handle: "tail"; rotation: root.actor.tail_rotation }
                Handle { handle: "dorsal"; rotation: root.actor.dorsal_rotation }
                Handle { handle: "fin_left"; rotation: root.actor.fin_left_rotation }
                Handle { handle: "fin_right"; rotation: root.actor.fin_right_rotation }
                Handle { handle: "eye_left"; scale: root.actor.eye_scale }
                Handle { handle: "eye_right"; scale: root.actor.eye_scale }
                Handle { handle: "mouth"; scale: root.actor.mouth_scale }
                Handle { handle: "jaw"; rotation: root.actor.jaw_rotation }
            }

            Model {
                id: shield
                visible: root.actor.shield_visible
                scale: Qt.vector3d(root.actor.shield_scale, root.actor.shield_scale,
                                   root.actor.shield_scale)
                castsShadows: false
                receivesShadows: false
                geometry: ProceduralGeometry { mesh_name: "fish/shield" }
                materials: PrincipledMaterial {
                    lighting: PrincipledMaterial.NoLighting
                    alphaMode: PrincipledMaterial.Blend
                    cullMode: Material.NoCulling
                    baseColor: root.actor.shield_color
                }
            }
        }

        ParticleEmitter3D {
            id: bubbleTrail
            system: particles
            particle: bubbleParticle
            position: root.actor.bubble_position
            emitRate: root.actor.bubble_emitting && root.actor.is_alive ? 14 / 0.9 : 0
            lifeSpan: 900
            particleScale: 1.0
            particleScaleVariation: 0.4
            velocity: VectorDirection3D {
                direction: root.actor.bubble_velocity
                directionVariation: Qt.vector3d(0.9, 0.9, 0.9)
            }
        }
    }

    Component {
        id: bubbleDelegate
        Model {
            geometry: ProceduralGeometry { mesh_name: "fish/bubble" }
            castsShadows: false
            materials: PrincipledMaterial {
                lighting: PrincipledMaterial.NoLighting
                alphaMode: PrincipledMaterial.Blend
                baseColor: "white"
            }
        }
    }
    Component {
        id: biteDelegate
        Model {
            geometry: ProceduralGeometry { mesh_name: "fish/bite_spark" }
            castsShadows: false
            materials: PrincipledMaterial {
                lighting: PrincipledMaterial.NoLighting
                baseColor: "white"
            }
        }
    }
    Component {
        id: celebrationDelegate
        Model {
            geometry: ProceduralGeometry { mesh_name: "fish/celebration_spark" }
            castsShadows: false
            materials: PrincipledMaterial {
                lighting: PrincipledMaterial.NoLighting
                baseColor: "white"
            }
        }
    }

    // Particles live in the container's space, not the fish's.
    ParticleSystem3D {
        id: particles

        ModelParticle3D {
            id: bubbleParticle
            maxAmount: 14
            color: Qt.rgba(0.75, 0.95, 1.0, 0.6)
            fadeInDuration: 80
            fadeOutDuration: 300
            delegate: bubbleDelegate
        }
        ModelParticle3D {
            id: biteParticle
            maxAmount: 14
            color: Qt.rgba(1.0, 0.9, 0.25, 1.0)
            fadeOutDuration: 150
            delegate: biteDelegate
        }
        ModelParticle3D {
            id: celebrationParticle
            maxAmount: 24
            color: Qt.rgba(0.35, 0.95, 1.0, 1.0)
            fadeOutDuration: 200
            delegate: celebrationDelegate
        }

        ParticleEmitter3D {
            id: biteBurst
            particle: biteParticle
            emitRate: 0
            lifeSpan: 450
            particleScale: 1.4
            particleScaleVariation: 0.5
            velocity: VectorDirection3D {
                direction: Qt.vector3d(0, 0, 0)
                directionVariation: Qt.vector3d(4.7, 4.7, 4.7)
            }
        }
        ParticleEmitter3D {
            id: celebrationBurst
            particle: celebrationParticle
            emitRate: 0
            lifeSpan: 750
            particleScale: 1.6
            particleScaleVariation: 0.6
            velocity: VectorDirection3D {
                direction: Qt.vector3d(0, 0, 0)
                directionVariation: Qt.vector3d(6.1, 6.1, 6.1)
            }
        }

        Gravity3D { particles: [bubbleParticle]; direction: Qt.vector3d(0, 1, 0); magnitude: 2.5 }
        Gravity3D { particles: [biteParticle]; direction: Qt.vector3d(0, 1, 0); magnitude: 2.2 }
        Gravity3D {
            particles: [celebrationParticle]
            direction: Qt.vector3d(0, 1, 0)
            magnitude: 1.8
        }
    }
}
