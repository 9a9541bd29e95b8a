// The arena: the 3D ocean with the fish and the food in an off-screen view, the input surface,
// and the HUD over them. Everything the HUD shows comes from the ArenaGame controller and its
// ArenaHud; presses call the controller's operations. The larger HUD pieces have files of their
// own (Arena*.qml) and get the controller, the HUD and the unit from here.
import QtQuick
import QtQuick3D
import Gillwick.Arena
import Gillwick.Ui
import Gillwick.Scenes

Item {
    id: root
    objectName: "ArenaGame"

    readonly property bool mobile: AppSettings.mobile === true
    readonly property real unit: Math.max(0.75, Math.min(width / 1280, height / 720))
    readonly property ArenaHud hud: game.hud

    // The frame driver steps the screen: the movement loop, the actors and the world.
    function process(dt) {
        game.process(dt)
    }

    ArenaGame {
        id: game
        objectName: "ArenaController"
        mobile: root.mobile
        world: ocean.world
        network: NetworkManager
        audio: AudioManager
        lang: Lang
    }

    Item {
        id: subViewport
        objectName: "OceanSubViewport"
        anchors.fill: parent

        // The automatic graphics level watches the frames while the ocean is drawn.
        Binding {
            target: GraphicsQuality
            property: "measuring"
            value: subViewport.visible
        }

        // Drawn at the graphics quality's render scale; the labels and the HUD stay sharp.
        OceanViewport {
            id: arenaView
            anchors.fill: parent
            render_scale: GraphicsQuality.render_scale
            camera: ocean.camera
            environment: OceanEnvironment { quality: GraphicsQuality }

            OceanWorld {
                id: ocean
                objectName: "OceanWorld3D"
                mobile: root.mobile
                quality: GraphicsQuality
            }
            Repeater3D {
                parent: ocean.fish_container
                model: game.actors
                // Fish lost in the far fog are not drawn.
                delegate: Fish3DView {
                    required property bool shown
                    visible: shown
                }
            }
            FoodField3D {
                parent: ocean.food_container
                batch: game.food_batch
            }
        }

        // Names and health bars, placed from the camera every frame.
        Item {
            id: labels
            anchors.fill: parent
            Repeater {
                model: game.actors
                delegate: Fish3DOverlay {
                    view: arenaView.view
                    popupLayer: labels
                }
            }
        }
    }

    ArenaInputArea {
        id: input
        objectName: "ArenaInput"
        anchors.fill: parent
        game: game
        focus: true
        Component.onCompleted: forceActiveFocus()
    }

    Item {
        id: hudLayer
        objectName: "HUD"
        anchors.fill: parent

        // Under every other widget; it takes no input.
        Rectangle {
            objectName: "DamageVignette"
            anchors.fill: parent
            enabled: false
            visible: opacity > 0.001
            opacity: root.hud.vignette_opacity
            color: root.hud.vignette_color
        }

        ArenaScoreBadge {
            id: scoreBadge
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 10 * root.unit
            width: Math.min(parent.width - 2 * (leaderboard.width + 24 * root.unit),
                            560 * root.unit)
            hud: root.hud
            unit: root.unit
        }

        ToyPanel {
            objectName: "ReconnectBanner"
            visible: root.hud.reconnect_visible
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: scoreBadge.bottom
            anchors.topMargin: 8 * root.unit
            enabled: false
            panelStyle: KidsUITheme.pill_box(Qt.rgba(0.93, 0.36, 0.12, 0.95),
                                             Qt.rgba(1.0, 0.8, 0.5, 1.0))
            contentItem: HudText {
                text: root.hud.reconnect_text
                font.pixelSize: 18 * root.unit
            }
        }

        OutlinedText {
            id: comboBadge
            objectName: "ComboBadge"
            visible: root.hud.combo_visible
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: scoreBadge.bottom
            anchors.topMargin: (root.hud.reconnect_visible ? 52 : 6) * root.unit
            enabled: false
            scale: root.hud.combo_scale
            transformOrigin: Item.Center
            text: root.hud.combo_text
            color: Qt.rgba(1.0, 0.62, 0.18, 1)
            pixelSize: 28 * root.unit
            outlineSize: 6 * root.unit
            outlineColor: Qt.rgba(0.3, 0.08, 0.0, 0.95)
        }

        // Shrunk to fit between the leaderboard and the left edge; never over the fish below.
        OutlinedText {
            id: celebration
            objectName: "CelebrationLabel"
            readonly property real room: root.width - 2 * (leaderboard.width + 30 * root.unit)
            readonly property real fit: Math.min(1, room / Math.max(1, implicitWidth))
            visible: root.hud.celebration_visible
            anchors.horizontalCenter: parent.horizontalCenter
            y: comboBadge.y + 40 * root.unit
            enabled: false
            scale: root.hud.celebration_scale * fit
            opacity: root.hud.celebration_opacity
            transformOrigin: Item.Center
            text: root.hud.celebration_text
            color: Qt.rgba(1.0, 0.9, 0.2, 1)
            pixelSize: 40 * root.unit
            outlineSize: 8 * root.unit
            outlineColor: Qt.rgba(0.35, 0.12, 0.02, 0.95)
        }

        // Ranking, top right.
        ArenaLeaderboard {
            id: leaderboard
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 10 * root.unit
            hud: root.hud
            unit: root.unit
        }

        ToyButton {
            objectName: "PauseButton"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 12 * root.unit
            width: 64 * root.unit
            height: 64 * root.unit
            radius: 32 * root.unit
            coloring: KidsUITheme.PRIMARY
            onClicked: game.pause_pressed()
            Row {
                anchors.centerIn: parent
                spacing: 8 * root.unit
                Repeater {
                    model: 2
                    Rectangle {
                        width: 8 * root.unit
                        height: 24 * root.unit
                        radius: 3 * root.unit
                        color: "white"
                    }
                }
            }
        }

        ArenaJoystick {
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.leftMargin: 40 * root.unit
            anchors.bottomMargin: 40 * root.unit
            game: game
            unit: root.unit
            mobile: root.mobile
        }

        ArenaBoostButton {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: 44 * root.unit
            anchors.bottomMargin: 52 * root.unit
            game: game
            hud: root.hud
            unit: root.unit
            mobile: root.mobile
        }

        ToyPanel {
            objectName: "ControlsHint"
            visible: root.hud.controls_hint_exists && !root.mobile
            opacity: root.hud.controls_hint_opacity
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 18 * root.unit
            enabled: false
            panelStyle: KidsUITheme.pill_box(Qt.rgba(0.02, 0.12, 0.3, 0.72),
                                             Qt.rgba(0.45, 0.8, 1.0, 0.8))
            contentItem: HudText {
                text: root.hud.controls_text
                font.pixelSize: 16 * root.unit
            }
        }

        ArenaRespawnOverlay {
            game: game
            hud: root.hud
            unit: root.unit
        }

        ArenaPauseCard {
            game: game
            hud: root.hud
            unit: root.unit
        }

        // The room is gone: a short notice before the lobby.
        Rectangle {
            objectName: "RoomClosedCard"
            anchors.fill: parent
            visible: root.hud.room_closed_visible
            color: Qt.rgba(0.02, 0.06, 0.16, 0.6)
            MouseArea { anchors.fill: parent }
            ToyPanel {
                anchors.centerIn: parent
                contentItem: ToyTitle {
                    objectName: "RoomClosedLabel"
                    text: "🌊 " + root.hud.room_closed_text
                    titleStyle: KidsUITheme.title_style("white", "black", 30 * root.unit)
                }
            }
        }
    }
}
