// The first screen: the logo grows in over the ocean while the loading bar fills.
import QtQuick
import Gillwick.Ui
import Gillwick.Entry
import Gillwick.Scenes

Item {
    id: root
    objectName: "SplashScreen"

    readonly property real unit: Math.max(0.75, Math.min(width / 1280, height / 720))

    function process(dt) { splash.process(dt) }

    SplashScreen {
        id: splash
        objectName: "SplashController"
        lang: Lang
        shown: root.visible
        input_window: root.Window.window
        onScreen_requested: (path) => Screens.change_screen(path)
    }

    // The animated ocean behind everything; presses pass through it.
    KidsOceanBackdrop {
        objectName: "OceanBackdrop"
        anchors.fill: parent
        running: root.visible
    }

    Column {
        anchors.centerIn: parent
        spacing: Math.round(26 * root.unit)

        Image {
            id: logo
            objectName: "Logo"
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/assets/ui/gillwick_logo.svg"
            width: Math.min(root.width * 0.62, root.height * 0.58 * 640 / 420)
            height: width * 420 / 640
            sourceSize: Qt.size(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)
            smooth: true
            // Drawn off the GUI thread: it starts fully transparent, so the first frame need
            // not wait for it.
            asynchronous: true
            opacity: splash.logo_opacity
            scale: splash.logo_scale
            transformOrigin: Item.Center
        }

        // The loading bar: a track with a gold fill, 0 to 100.
        Rectangle {
            id: bar
            objectName: "LoadingBar"
            readonly property real value: splash.bar_value
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(root.width * 0.5, 560 * root.unit)
            height: Math.round(24 * root.unit)
            radius: 10
            color: Qt.rgba(0.03, 0.14, 0.32, 0.9)
            border.width: 2
            border.color: Qt.rgba(0.32, 0.86, 1.0, 0.8)
            Rectangle {
                x: 2
                y: 2
                height: parent.height - 4
                width: Math.max(0, (parent.width - 4) * bar.value / 100)
                radius: 8
                color: Qt.rgba(1.0, 0.72, 0.14, 1)
                visible: width > 1
            }
        }

        ToyTitle {
            objectName: "LoadingLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: splash.loading_text
            titleStyle: KidsUITheme.title_style(Qt.rgba(0.82, 0.97, 1.0, 1), "black", Math.round(18 * root.unit))
        }
    }
}
