// The notification centre: one row per notice, a join button on room invitations.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Lobby
import Gillwick.Scenes

LobbyDim {
    id: root
    objectName: "NotificationCentre"
    required property NotificationCentre centre
    required property real unit
    required property bool mobile

    // The end of a drag in the list; presses on the rows right after it are dropped.
    signal scrollDragFinished()

    visible: root.centre.visible
    LobbyModalCard {
        unit: root.unit
        width: Math.min(parent.width - 40, 760 * root.unit)
        height: Math.min(parent.height - 60, 600 * root.unit)
        ColumnLayout {
            anchors.fill: parent
            spacing: 10 * root.unit
            ToyTitle {
                Layout.fillWidth: true
                text: root.centre.texts.notif_title || ""
                titleStyle: KidsUITheme.title_style("white", "black", 28 * root.unit)
                horizontalAlignment: Text.AlignHCenter
            }
            LobbyLabel {
                unit: root.unit
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: KidsUITheme.text_px(16, root.unit)
                color: Qt.rgba(0.8, 0.94, 1, 1)
                text: root.centre.texts.notif_subtitle || ""
            }
            LobbyListArea {
                id: notifList
                objectName: "NotificationList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Component.onCompleted: {
                    scroller.variant = DragScroller.Lobby
                    scroller.mouse_enabled = Qt.binding(() => !root.mobile)
                }
                Connections {
                    target: notifList.scroller
                    function onDrag_finished() { root.scrollDragFinished() }
                }
                spacing: 8 * root.unit
                model: root.centre.rows
                delegate: ToyPanel {
                    required property var modelData
                    objectName: "NotificationRow"
                    width: notifList.view.width
                    leftPadding: 10 * root.unit
                    rightPadding: 10 * root.unit
                    topPadding: 10 * root.unit
                    bottomPadding: 10 * root.unit
                    panelStyle: KidsUITheme.card_box(Qt.rgba(0.04, 0.18, 0.4, 0.95),
                                                     Qt.rgba(0.35, 0.75, 1.0, 1), 16, 2, 0)
                    RowLayout {
                        width: parent.width
                        spacing: 10 * root.unit
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            LobbyLabel {
                                unit: root.unit
                                Layout.fillWidth: true
                                text: modelData.title
                                color: Qt.rgba(1, 0.9, 0.35, 1)
                                font.pixelSize: KidsUITheme.text_px(17, root.unit)
                            }
                            LobbyLabel {
                                unit: root.unit
                                Layout.fillWidth: true
                                text: modelData.message
                                font.bold: false
                                font.pixelSize: KidsUITheme.text_px(15, root.unit)
                            }
                        }
                        ToyButton {
                            objectName: "NotificationJoinBtn"
                            visible: modelData.room_id !== ""
                            coloring: KidsUITheme.GO
                            fontSize: KidsUITheme.text_px(16, root.unit)
                            text: root.centre.texts.room_join || ""
                            onClicked: root.centre.press_join(modelData.room_id)
                        }
                    }
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 14 * root.unit
                ToyButton {
                    objectName: "NotifMarkReadBtn"
                    Layout.preferredWidth: 200 * root.unit
                    coloring: KidsUITheme.ACCENT
                    fontSize: KidsUITheme.text_px(18, root.unit)
                    text: root.centre.texts.notif_mark_read || ""
                    onClicked: root.centre.press_mark_read()
                }
                ToyButton {
                    objectName: "NotifCloseBtn"
                    Layout.preferredWidth: 170 * root.unit
                    coloring: KidsUITheme.PRIMARY
                    fontSize: KidsUITheme.text_px(18, root.unit)
                    text: root.centre.texts.close || ""
                    onClicked: root.centre.press_close()
                }
            }
        }
    }
}
