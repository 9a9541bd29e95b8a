import QtQuick
import QtQuick3D
import QtQuick3D.Particles3D
import Gillwick.Render

// The three particle kinds of the fish (bubble trail, bite sparks, celebration sparks) with
// their shared meshes, in one system that many fish views emit into. `fish` sizes the pools.
Node {
    id: root
    property int fish: 1
    readonly property alias system: system
    readonly property alias bubble: bubbleParticle
    readonly property alias bite: biteParticle
    readonly property alias celebration: celebrationParticle

    // A particle kind that still has its delegate when its system goes makes its particles anew
    // from a context that is already gone (and says so on the console); it lets go first.
    Component.onDestruction: {
        bubbleParticle.delegate = null
        biteParticle.delegate = null
        celebrationParticle.delegate = null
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

    ParticleSystem3D {
        id: system

        ModelParticle3D {
            id: bubbleParticle
            maxAmount: 14 * root.fish
            color: Qt.rgba(0.75, 0.95, 1.0, 0.6)
            fadeInDuration: 80
            fadeOutDuration: 300
            delegate: bubbleDelegate
        }
        ModelParticle3D {
            id: biteParticle
            // A bite burst lives under half a second: a few fish bite at once at most.
            maxAmount: 14 * Math.max(1, Math.ceil(root.fish / 4))
            color: Qt.rgba(1.0, 0.9, 0.25, 1.0)
            fadeOutDuration: 150
            delegate: biteDelegate
        }
        ModelParticle3D {
            id: celebrationParticle
            maxAmount: 24 * Math.max(1, Math.ceil(root.fish / 8))
            color: Qt.rgba(0.35, 0.95, 1.0, 1.0)
            fadeOutDuration: 200
            delegate: celebrationDelegate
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
