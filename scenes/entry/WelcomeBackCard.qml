// The welcome card of a returning player.
import QtQuick
import Gillwick.Ui
import Gillwick.Entry as Entry
import Gillwick.Scenes

ToyPanel {
    id: root
    objectName: "WelcomeCard"
    required property Entry.AuthScreen auth
    required property real unit
    function px(v) { return Math.round(v * unit) }

    visible: root.auth.welcome_visible
    leftPadding: root.px(28)
    rightPadding: root.px(28)
    topPadding: root.px(28)
    bottomPadding: root.px(28)
    panelStyle: KidsUITheme.card_box(Qt.rgba(0.04, 0.19, 0.42, 0.94), Qt.rgba(0.42, 0.84, 1.0, 1))
    contentItem: Column {
        spacing: root.px(14)
        Text {
            objectName: "WelcomeFish"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "🐠"
            font.pixelSize: KidsUITheme.text_px(64, root.unit)
            transform: Translate { id: bob }
            SequentialAnimation {
                running: root.auth.welcome_visible
                loops: Animation.Infinite
                NumberAnimation { target: bob; property: "y"; from: 0; to: -6; duration: 350; easing.type: Easing.InOutSine }
                NumberAnimation { target: bob; property: "y"; from: -6; to: 0; duration: 350; easing.type: Easing.InOutSine }
            }
        }
        ToyTitle {
            objectName: "WelcomeLabel"
            width: parent.width
            text: root.auth.welcome_text
            titleStyle: KidsUITheme.title_style("white", "black", root.px(19))
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }
}
