// The starter fish turning in its aquarium, the hint, and one button per starter.
import QtQuick
import Gillwick.Ui
import Gillwick.Entry as Entry
import Gillwick.Scenes

Column {
    id: root
    required property Entry.AuthScreen auth
    required property real unit
    function px(v) { return Math.round(v * unit) }
    // The screen hands the controller's choice on to the turning fish.
    readonly property alias preview: fishPreview

    spacing: root.px(12)

    ToyPanel {
        id: aquarium
        objectName: "AquariumFrame"
        width: parent.width
        height: root.px(300)
        leftPadding: root.px(6)
        rightPadding: root.px(6)
        topPadding: root.px(6)
        bottomPadding: root.px(6)
        panelStyle: KidsUITheme.card_box(Qt.rgba(0.12, 0.56, 0.9, 1), Qt.rgba(0.62, 0.94, 1.0, 1), 26, 4)
        contentItem: Item {
            clip: true
            Rectangle {
                anchors.fill: parent
                radius: root.px(20)
                gradient: Gradient {
                    GradientStop { position: 0.0; color: Qt.rgba(0.45, 0.86, 1.0, 1) }
                    GradientStop { position: 0.72; color: Qt.rgba(0.12, 0.55, 0.9, 1) }
                    GradientStop { position: 1.0; color: Qt.rgba(0.95, 0.84, 0.52, 1) }
                }
            }
            // Sand and weed along the aquarium's floor.
            Repeater {
                model: 7
                Rectangle {
                    required property int index
                    x: parent.width * (0.06 + index * 0.14)
                    y: parent.height - height + radius
                    width: root.px(10 + (index % 3) * 3)
                    height: root.px(36 + (index * 17) % 34)
                    radius: width / 2
                    color: index % 2 ? Qt.rgba(0.2, 0.8, 0.5, 0.85) : Qt.rgba(0.3, 0.9, 0.55, 0.85)
                }
            }
            FishPreview {
                id: fishPreview
                objectName: "FishPreview"
                anchors.fill: parent
                initial_fish_id: root.auth.preview_fish_id
            }
        }
    }
    ToyTitle {
        objectName: "PickHint"
        width: parent.width
        text: root.auth.pick_hint
        titleStyle: KidsUITheme.title_style(Qt.rgba(1.0, 0.95, 0.72, 1), "black", KidsUITheme.text_px(15, root.unit))
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
    Row {
        spacing: root.px(10)
        Repeater {
            model: root.auth.starters
            ToyButton {
                required property var modelData
                required property int index
                objectName: ["StarterClownBtn", "StarterTangBtn", "StarterGoldBtn"][index]
                width: (root.width - root.px(20)) / 3
                height: root.px(52)
                text: (modelData.locked ? "🔒 " : "") + modelData.text
                buttonStyle: modelData.style
                fontSize: KidsUITheme.text_px(17, root.unit)
                leftPadding: root.px(8)
                rightPadding: root.px(8)
                onClicked: root.auth.pick_starter(modelData.fish_id)
            }
        }
    }
}
