// A vertical scroll area in the toy look: no sideways scrolling, a rounded bar only while the
// content is taller than the area, the handle brighter while hovered or dragged. Drags move it
// through a DragScroller (its own, or one its host puts around it: set ownDragScroller false),
// which starts only after 12 px, so a tap on an item inside still presses it. The wheel scrolls
// it too.
import QtQuick
import QtQuick.Templates as T
import Gillwick.Ui

Item {
    id: root
    default property alias content: flick.flickableData
    property alias contentHeight: flick.contentHeight
    property alias contentY: flick.contentY
    property var scrollStyle: KidsUITheme.scroll_style()
    property bool ownDragScroller: true
    property alias scroller: ownScroller
    readonly property alias flickable: flick
    readonly property alias scrollBar: bar
    readonly property real maxContentY: Math.max(0, flick.contentHeight - flick.height)
    readonly property bool overflowing: flick.contentHeight > flick.height

    implicitWidth: 200
    implicitHeight: 200

    function scrollToTop() { ownScroller.stop_fling(); flick.contentY = 0 }

    DragScroller {
        id: ownScroller
        anchors.fill: parent
        active: root.ownDragScroller
        target: flick
        scroll_bar: bar

        Flickable {
            id: flick
            anchors.fill: parent
            anchors.rightMargin: bar.visible ? bar.width + 4 : 0
            clip: true
            interactive: false
            flickableDirection: Flickable.VerticalFlick
            contentWidth: width
            boundsBehavior: Flickable.StopAtBounds

            T.ScrollBar.vertical: T.ScrollBar {
                id: bar
                parent: root
                objectName: "VerticalScrollBar"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                width: Math.max(root.scrollStyle.bar_min_width, implicitWidth)
                implicitWidth: root.scrollStyle.bar_min_width
                visible: root.scrollStyle.vertical
                         && (!root.scrollStyle.bar_only_when_needed || root.overflowing)
                hoverEnabled: true
                policy: T.ScrollBar.AlwaysOn
                minimumSize: 0.08

                background: Rectangle {
                    radius: root.scrollStyle.radius
                    color: root.scrollStyle.track_color
                }
                contentItem: Rectangle {
                    implicitWidth: root.scrollStyle.bar_min_width
                    radius: root.scrollStyle.radius
                    color: bar.hovered || bar.pressed ? root.scrollStyle.handle_active_color
                                                      : root.scrollStyle.handle_color
                }
            }
        }
    }

    WheelHandler {
        target: null
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: (event) => {
            ownScroller.stop_fling()
            const step = event.pixelDelta.y !== 0 ? event.pixelDelta.y
                                                  : event.angleDelta.y / 120 * 60
            flick.contentY = Math.max(0, Math.min(root.maxContentY, flick.contentY - step))
        }
    }
}
