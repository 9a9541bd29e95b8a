// The grown-up check: a veil over the whole screen and a card asking for a sum before the game
// hands over to the mail client or the browser. It binds to a ParentalGate controller.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui

Item {
    id: root
    objectName: "ParentalGate"
    // The controller (ParentalGate), owned by the screen or modal that leaves the app.
    property var gate: null
    // Sizes follow the host's scale; at 960x540 every text stays at 14 px or more.
    property real unit: Math.max(0.75, Math.min(width / 1280, height / 720))

    anchors.fill: parent
    visible: root.gate !== null && root.gate.visible
    z: 100
    onVisibleChanged: if (visible) answerInput.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0.01, 0.05, 0.14, 0.8)
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    ToyPanel {
        objectName: "ParentalGateCard"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 560 * root.unit)
        leftPadding: 24 * root.unit
        rightPadding: 24 * root.unit
        topPadding: 22 * root.unit
        bottomPadding: 22 * root.unit
        panelStyle: KidsUITheme.card_box(Qt.rgba(0.05, 0.2, 0.44, 0.98),
                                         Qt.rgba(1.0, 0.84, 0.3, 1.0), 28, 4, 12)
        ColumnLayout {
            width: parent.width
            spacing: 14 * root.unit
            ToyTitle {
                objectName: "ParentalGateTitle"
                Layout.fillWidth: true
                text: root.gate ? root.gate.title_text : ""
                titleStyle: KidsUITheme.title_style(Qt.rgba(1.0, 0.88, 0.3, 1), "black",
                                                    Math.round(Math.max(19, 28 * root.unit)))
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            Text {
                objectName: "ParentalGateQuestion"
                Layout.fillWidth: true
                text: root.gate ? root.gate.question_text : ""
                color: "white"
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: Math.round(Math.max(18, 24 * root.unit))
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            ToyInput {
                id: answerInput
                objectName: "ParentalGateInput"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 200 * root.unit
                font.pixelSize: Math.round(Math.max(18, 26 * root.unit))
                horizontalAlignment: TextInput.AlignHCenter
                inputMethodHints: Qt.ImhDigitsOnly
                maximumLength: 3
                text: root.gate ? root.gate.answer : ""
                onTextEdited: if (root.gate) root.gate.answer = text
                onAccepted: if (root.gate) root.gate.press_check()
            }
            Text {
                objectName: "ParentalGateMessage"
                Layout.fillWidth: true
                text: root.gate ? root.gate.message : ""
                color: Qt.rgba(0.8, 0.92, 1.0, 1)
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: Math.round(Math.max(14, 17 * root.unit))
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 14 * root.unit
                ToyButton {
                    objectName: "ParentalGateCancelBtn"
                    Layout.preferredWidth: 170 * root.unit
                    coloring: KidsUITheme.CANCEL
                    fontSize: Math.round(Math.max(15, 19 * root.unit))
                    minimumFontSize: 14
                    text: root.gate ? root.gate.cancel_text : ""
                    onClicked: root.gate.press_cancel()
                }
                ToyButton {
                    objectName: "ParentalGateCheckBtn"
                    Layout.preferredWidth: 170 * root.unit
                    coloring: KidsUITheme.GO
                    fontSize: Math.round(Math.max(15, 19 * root.unit))
                    minimumFontSize: 14
                    enabled: root.gate !== null && root.gate.answer.length > 0
                    text: root.gate ? root.gate.check_text : ""
                    onClicked: root.gate.press_check()
                }
            }
        }
    }
}
