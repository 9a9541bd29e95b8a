// A scroll area for lists whose length comes from the server: only the delegates in view (and a
// margin around them) are built. It scrolls as any ToyScrollArea does (its drag scroller, the
// lobby's, the wheel and the bar move the area's flickable); the list view inside stays over
// the viewport and shows the slice the area has scrolled to.
import QtQuick
import Gillwick.Scenes

ToyScrollArea {
    id: root
    property alias model: list.model
    property alias delegate: list.delegate
    property alias spacing: list.spacing
    property alias listObjectName: list.objectName
    readonly property alias view: list

    contentHeight: list.contentHeight

    // The view moves itself when its model is replaced or its delegates change size; the area's
    // place is the one that counts.
    function follow() { list.contentY = list.originY + root.contentY }
    onContentYChanged: follow()
    Connections {
        target: list
        function onCountChanged() { root.follow() }
        function onOriginYChanged() { root.follow() }
        function onContentHeightChanged() { root.follow() }
    }

    ListView {
        id: list
        y: root.contentY
        width: root.flickable.width
        height: root.flickable.height
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        // The next screen's worth is built before it scrolls into view.
        cacheBuffer: height
    }
}
