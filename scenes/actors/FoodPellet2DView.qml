import QtQuick
import Gillwick.Actors

// The flat-view pellet: its picture centred on the actor's origin.
FoodPellet2D {
    id: pellet

    Image {
        objectName: "PelletSprite"
        source: pellet.picture
        width: 48
        height: 48
        x: -width / 2
        y: -height / 2
        scale: pellet.sprite_scale
        sourceSize: Qt.size(96, 96)
        smooth: true
    }
}
