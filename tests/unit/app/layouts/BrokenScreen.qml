import QtQuick

Item {
    objectName: "BrokenScreen"
    NoSuchElement { }
}
