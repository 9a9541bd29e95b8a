import QtQuick

Item {
    objectName: "TinyScreen"
    Rectangle { objectName: "Body"; anchors.fill: parent; color: "#1E88E5" }
}
