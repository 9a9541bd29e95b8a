// The 3D view of one Fish3D actor: the body with its outline, every other part in one shared
// mesh that the parts shader hangs on the handles the actor moves, the shield and the three
// world-space particle emitters.
// Put it in the container the actor lives in; it stays at the container's origin itself, so
// the particles it emits stay behind when the fish moves.
import QtQuick
import QtQuick3D
import QtQuick3D.Particles3D
import Gillwick.Actors
import Gillwick.Render

Node {
    id: root
    required property Fish3D actor

    readonly property var bodyPart: actor.model_parts.find(p => p.role === "body")

    // What the container the fish lives in offers, found up its parents; null when none does.
    function fromContainer(node, name) {
        for (let n = node; n; n = n.parent) {
            if (n[name]) {
                return n[name]
            }
        }
        return null
    }
    // The particle kinds: the container's shared ones when it offers them (the ocean's fish
    // container does, so forty fish draw three kinds, not a hundred and twenty), else this
    // view's own.
    readonly property FishParticles shared_particles: fromContainer(parent, "fish_particles")
    // The look of the ocean the fish swims in (fog, grade, lights).
    readonly property QtObject look: fromContainer(parent, "ocean_look")
    readonly property FishParticles particles: shared_particles ? shared_particles
                                                                : ownParticles.item
    Loader3D {
        id: ownParticles
        active: !root.shared_particles
        sourceComponent: FishParticles {}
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
                        look_fog: root.look ? root.look.fog : 0
                        look_graded: root.look ? root.look.graded : 0
                        lambert: root.look ? root.look.lambert : false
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
                        property real look_fog: root.look ? root.look.fog : 0
                        property real look_graded: root.look ? root.look.graded : 0
                    }
                }

                // Every other part in one draw: the shader hangs each on its handle.
                Model {
                    objectName: "FishParts"
                    castsShadows: false
                    geometry: ProceduralGeometry { mesh_name: root.actor.parts_mesh }
                    materials: FishPartsMaterial {
                        tail_xf: root.actor.tail_xf
                        dorsal_xf: root.actor.dorsal_xf
                        fin_left_xf: root.actor.fin_left_xf
                        fin_right_xf: root.actor.fin_right_xf
                        eye_left_xf: root.actor.eye_left_xf
                        eye_right_xf: root.actor.eye_right_xf
                        mouth_xf: root.actor.mouth_xf
                        jaw_xf: root.actor.jaw_xf
                        look_fog: root.look ? root.look.fog : 0
                        look_graded: root.look ? root.look.graded : 0
                        lambert: root.look ? root.look.lambert : false
                    }
                }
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
            system: root.particles ? root.particles.system : null
            particle: root.particles ? root.particles.bubble : null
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

    // Bursts start at a render point in the container's space, where the particles live.
    ParticleEmitter3D {
        id: biteBurst
        system: root.particles ? root.particles.system : null
        particle: root.particles ? root.particles.bite : null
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
        system: root.particles ? root.particles.system : null
        particle: root.particles ? root.particles.celebration : null
        emitRate: 0
        lifeSpan: 750
        particleScale: 1.6
        particleScaleVariation: 0.6
        velocity: VectorDirection3D {
            direction: Qt.vector3d(0, 0, 0)
            directionVariation: Qt.vector3d(6.1, 6.1, 6.1)
        }
    }
}
