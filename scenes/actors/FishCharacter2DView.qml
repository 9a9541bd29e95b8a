import QtQuick
import QtQuick.Particles
import Gillwick.Actors

// The flat-view fish: the actor places, scales and fades the whole; this layout draws the parts
// around the actor's origin.
FishCharacter2D {
    id: fish

    Item {
        objectName: "BodyPivot"
        y: fish.body_offset_y
        rotation: fish.body_rotation
        transform: Scale { xScale: fish.body_scale_x }

        Image {
            objectName: "FishSprite"
            source: fish.picture
            visible: fish.sprite_visible
            width: 256
            height: 160
            x: -width / 2
            y: -height / 2
            sourceSize: Qt.size(512, 320)
            fillMode: Image.PreserveAspectFit
            smooth: true
            transform: Scale {
                origin.x: 128
                origin.y: 80
                xScale: fish.sprite_scale.x
                yScale: fish.sprite_scale.y
            }
        }

        ParticleSystem {
            id: bubbles
        }
        Emitter {
            objectName: "BubbleParticles"
            system: bubbles
            x: -110
            y: -10
            width: 20
            height: 20
            enabled: fish.bubbles_emitting
            lifeSpan: 800
            emitRate: fish.bubble_amount / 0.8
            size: 14
            sizeVariation: 8
            velocity: AngleDirection { angle: 180; angleVariation: 25; magnitude: 90 }
            acceleration: PointDirection { y: -60 }
        }
        ItemParticle {
            system: bubbles
            delegate: Rectangle {
                width: 12
                height: 12
                radius: 6
                color: "#66d8f4ff"
                border.color: "#ccffffff"
                border.width: 2
            }
        }

        Item {
            objectName: "Model3DContainer"
            visible: fish.model_visible
        }
    }

    Text {
        objectName: "Nametag"
        text: fish.label_text
        y: fish.nametag_y
        x: -width / 2
        scale: fish.nametag_scale
        transformOrigin: Item.Center
        color: "white"
        style: Text.Outline
        styleColor: "#0b1a33"
        font.pixelSize: 22
        font.bold: true
    }
}
