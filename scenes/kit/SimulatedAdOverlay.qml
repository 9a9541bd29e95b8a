// The simulated rewarded ad: a veil over the whole window that swallows every pointer event,
// and a bright card in its middle. All state comes from the ad object (C++ SimulatedAd).
import QtQuick

Item {
    id: root
    objectName: "SimulatedAdOverlay"
    // A SimulatedAd.
    property QtObject ad
    readonly property bool shown: ad !== null && ad.open

    anchors.fill: parent
    visible: shown

    Rectangle {
        objectName: "AdVeil"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.88)
    }
    // Takes every press, hover and wheel turn, so nothing below the veil reacts.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        id: card
        objectName: "AdCard"
        anchors.centerIn: parent
        width: Math.min(parent.width * 0.86, 560)
        height: column.implicitHeight + 56
        radius: 30
        color: "#FFF6D8"
        border.color: "#FF9F1C"
        border.width: 6

        // The toy look: a darker lip under the card.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 8
            anchors.bottomMargin: -8
            radius: parent.radius
            color: "#D9730D"
        }

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 56
            spacing: 18

            Text {
                objectName: "AdTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.ad ? root.ad.title : ""
                font.pixelSize: 28
                font.bold: true
                color: "#1B3A6B"
            }
            Text {
                objectName: "AdDescription"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.ad ? root.ad.description : ""
                font.pixelSize: 20
                font.bold: root.ad !== null && root.ad.done
                color: root.ad !== null && root.ad.done ? "#2EAD4B" : "#3A4A5C"
            }
            Rectangle {
                objectName: "AdProgressBar"
                width: parent.width
                height: 26
                radius: height / 2
                color: "#FFE2A8"
                border.color: "#E08A00"
                border.width: 3
                Rectangle {
                    objectName: "AdProgressFill"
                    x: 3
                    y: 3
                    height: parent.height - 6
                    width: (parent.width - 6) * (root.ad ? Math.max(0, Math.min(1, root.ad.progress)) : 0)
                    radius: height / 2
                    color: "#FF9F1C"
                    visible: width > 0
                }
            }
            Text {
                objectName: "AdTimeLeft"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.ad ? root.ad.time_left_text : ""
                font.pixelSize: 18
                color: "#5A6B7C"
            }
            Rectangle {
                id: cancelButton
                objectName: "AdCancelButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.ad !== null && root.ad.cancel_visible
                width: cancelLabel.implicitWidth + 56
                height: 54
                radius: height / 2
                color: cancelArea.pressed ? "#56657A" : "#6F7F95"
                border.color: "#3E4A5A"
                border.width: 4
                Text {
                    id: cancelLabel
                    anchors.centerIn: parent
                    text: root.ad ? root.ad.cancel_text : ""
                    font.pixelSize: 20
                    font.bold: true
                    color: "white"
                }
                MouseArea {
                    id: cancelArea
                    anchors.fill: parent
                    onClicked: root.ad.cancel()
                }
            }
        }
    }
}
