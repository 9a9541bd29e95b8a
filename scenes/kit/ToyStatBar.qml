// A stat bar: a rounded track filled from the left by value / maximum, clamped. It stretches
// across its row, sits in the row's middle, shows no percentage and lets presses through.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui

Item {
    id: root
    property color fillColor: Qt.rgba(0.3, 0.85, 1.0, 1.0)
    property real value: 0
    property real maximum: 100
    property var bar: KidsUITheme.make_stat_bar(fillColor, value, maximum)

    implicitWidth: 120
    implicitHeight: bar.min_height
    height: Math.max(bar.min_height, implicitHeight)
    Layout.fillWidth: bar.fill_width
    Layout.alignment: Qt.AlignVCenter
    Layout.minimumHeight: bar.min_height

    Rectangle {
        objectName: "StatTrack"
        anchors.fill: parent
        radius: root.bar.radius
        color: root.bar.track_color
    }
    Rectangle {
        objectName: "StatFill"
        height: parent.height
        width: parent.width * root.bar.fraction
        visible: width > 0.5
        radius: Math.min(root.bar.radius, width / 2)
        color: root.bar.fill_color
    }
}
