// The arena: the 3D ocean with the fish and the food in an off-screen view, the input surface,
// and the HUD over them. Everything the HUD shows comes from the ArenaGame controller and its
// ArenaHud; presses call the controller's operations.
import QtQuick
import QtQuick3D
import QtQuick.Layouts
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

        View3D {
            id: arenaView
            objectName: "OceanView"
            anchors.fill: parent
            camera: ocean.camera
            environment: OceanEnvironment { mobile: root.mobile }

            OceanWorld {
                id: ocean
                objectName: "OceanWorld3D"
                mobile: root.mobile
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
                    view: arenaView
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

    // Outline-styled text is avoided: in Qt 6.4 it corrupted the glyph cache with emoji.
    component HudText: Text {
        font.family: KidsUITheme.FONT_FAMILY
        font.bold: true
        color: "white"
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

        // Score badge: score and eat banner, growth, health.
        ToyPanel {
            id: scoreBadge
            objectName: "ScoreBadge"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 10 * root.unit
            width: Math.min(parent.width - 2 * (leaderboard.width + 24 * root.unit),
                            560 * root.unit)
            enabled: false
            scale: root.hud.score_badge_scale
            transformOrigin: Item.Center
            panelStyle: KidsUITheme.card_box(Qt.rgba(0.04, 0.18, 0.4, 0.82),
                                             Qt.rgba(0.45, 0.85, 1.0, 0.95), 22, 3, 6)
            contentItem: ColumnLayout {
                spacing: 4 * root.unit
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 10 * root.unit
                    HudText {
                        objectName: "ScoreLabel"
                        text: root.hud.score_text
                        color: root.hud.score_tint
                        font.pixelSize: 24 * root.unit
                    }
                    HudText {
                        objectName: "EatBanner"
                        visible: root.hud.eat_banner_visible
                        text: root.hud.eat_banner_text
                        color: root.hud.eat_banner_color
                        font.pixelSize: 24 * root.unit
                    }
                }
                HudText {
                    objectName: "GrowthLabel"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: root.hud.growth_text
                    font.pixelSize: 15 * root.unit
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                }
                ToyStatBar {
                    objectName: "GrowthBar"
                    Layout.fillWidth: true
                    fillColor: Qt.rgba(1.0, 0.82, 0.22, 1)
                    value: root.hud.growth_value
                }
                RowLayout {
                    spacing: 8 * root.unit
                    HudText {
                        objectName: "HealthLabel"
                        text: root.hud.hp_text
                        font.pixelSize: 15 * root.unit
                    }
                    ToyStatBar {
                        objectName: "HealthBar"
                        Layout.fillWidth: true
                        fillColor: root.hud.hp_color
                        value: root.hud.hp_value
                    }
                }
            }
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
        ToyPanel {
            id: leaderboard
            objectName: "LeaderboardPanel"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 10 * root.unit
            width: 240 * root.unit
            enabled: false
            panelStyle: KidsUITheme.card_box(Qt.rgba(0.06, 0.12, 0.32, 0.72),
                                             Qt.rgba(0.45, 0.6, 1.0, 0.8), 16, 2, 4)
            contentItem: ColumnLayout {
                spacing: 4 * root.unit
                HudText {
                    objectName: "Title"
                    Layout.alignment: Qt.AlignHCenter
                    text: root.hud.leaderboard_title
                    color: Qt.rgba(1.0, 0.88, 0.35, 1)
                    font.pixelSize: 17 * root.unit
                }
                ColumnLayout {
                    objectName: "RowsVBox"
                    Layout.fillWidth: true
                    spacing: 3 * root.unit
                    Repeater {
                        model: root.hud.rows
                        delegate: LeaderboardRow {
                            required property var modelData
                            row: modelData
                            unit: root.unit
                            Layout.fillWidth: true
                        }
                    }
                }
            }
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

        VirtualJoystick {
            id: joystick
            objectName: "VirtualJoystick"
            visible: root.mobile
            enabled: root.mobile
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.leftMargin: 40 * root.unit
            anchors.bottomMargin: 40 * root.unit
            width: 180 * root.unit
            height: 180 * root.unit
            base_width: base.width
            base_centre: Qt.point(base.x + base.width / 2, base.y + base.height / 2)
            knob_size: Qt.size(knob.width, knob.height)
            ignore_mouse: root.mobile
            onInput_vector_changed: (v) => game.set_joystick_vector(v)

            Rectangle {
                id: base
                objectName: "Base"
                anchors.centerIn: parent
                width: 150 * root.unit
                height: width
                radius: width / 2
                color: Qt.rgba(0.1, 0.3, 0.6, 0.35)
                border.width: 4 * root.unit
                border.color: Qt.rgba(0.6, 0.9, 1.0, 0.7)

                Rectangle {
                    id: knob
                    objectName: "Knob"
                    width: 64 * root.unit
                    height: width
                    radius: width / 2
                    x: joystick.knob_position.x - base.x
                    y: joystick.knob_position.y - base.y
                    color: joystick.is_active ? Qt.rgba(1.0, 0.85, 0.3, 0.95)
                                              : Qt.rgba(0.85, 0.95, 1.0, 0.9)
                    border.width: 3 * root.unit
                    border.color: "white"
                }
            }
        }

        // The boost button: round, orange, dimmed while boosting is not possible.
        Item {
            id: boostButton
            objectName: "BoostButton"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: 44 * root.unit
            anchors.bottomMargin: 52 * root.unit
            width: 130 * root.unit
            height: 130 * root.unit

            Rectangle {
                anchors.fill: parent
                radius: Math.min(40 * root.unit * 1.6, width / 2)
                color: boostArea.pressed && root.hud.boost_allowed ? root.hud.boost_pressed_color
                                                                   : root.hud.boost_color
                border.width: 3 * root.unit
                border.color: root.hud.boost_border_color
            }
            HudText {
                anchors.centerIn: parent
                width: parent.width - 16 * root.unit
                horizontalAlignment: Text.AlignHCenter
                text: "⚡\n" + root.hud.boost_text
                font.pixelSize: 22 * root.unit
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
            }
            MultiPointTouchArea {
                id: boostArea
                anchors.fill: parent
                mouseEnabled: !root.mobile
                maximumTouchPoints: 1
                property bool pressed: false
                onPressed: { pressed = true; game.set_boost_button(true) }
                onReleased: { pressed = false; game.set_boost_button(false) }
                onCanceled: { pressed = false; game.set_boost_button(false) }
            }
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

        // Shown while the own fish is dead.
        Rectangle {
            objectName: "RespawnOverlay"
            anchors.fill: parent
            visible: root.hud.respawn_visible
            color: Qt.rgba(0.02, 0.06, 0.16, 0.55)
            MouseArea { anchors.fill: parent }

            ToyPanel {
                anchors.centerIn: parent
                width: Math.min(parent.width - 40, 520 * root.unit)
                leftPadding: 22 * root.unit
                rightPadding: 22 * root.unit
                topPadding: 16 * root.unit
                bottomPadding: 20 * root.unit
                contentItem: ColumnLayout {
                    spacing: 14 * root.unit
                    ToyTitle {
                        objectName: "Title"
                        Layout.alignment: Qt.AlignHCenter
                        text: root.hud.respawn_title
                        titleStyle: KidsUITheme.title_style(Qt.rgba(1.0, 0.55, 0.45, 1), "black",
                                                            40 * root.unit)
                    }
                    HudText {
                        objectName: "CountdownLabel"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: root.hud.respawn_countdown
                        font.pixelSize: 22 * root.unit
                            }
                    ToyButton {
                        objectName: "RespawnBtn"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: 300 * root.unit
                        Layout.preferredHeight: 64 * root.unit
                        coloring: KidsUITheme.GO
                        enabled: root.hud.respawn_button_enabled
                        text: root.hud.respawn_button_text
                        fontSize: 24 * root.unit
                        onClicked: game._on_respawn_requested()
                    }
                }
            }
        }

        // The pause card.
        Rectangle {
            objectName: "PauseModal"
            anchors.fill: parent
            visible: root.hud.pause_visible
            color: Qt.rgba(0.02, 0.06, 0.16, 0.6)
            MouseArea { anchors.fill: parent }

            ToyPanel {
                anchors.centerIn: parent
                width: Math.min(parent.width - 40, 480 * root.unit)
                leftPadding: 22 * root.unit
                rightPadding: 22 * root.unit
                topPadding: 16 * root.unit
                bottomPadding: 18 * root.unit
                contentItem: ColumnLayout {
                    id: pauseList
                    spacing: 12 * root.unit
                    readonly property real buttonHeight: 56 * root.unit

                    ToyTitle {
                        objectName: "Title"
                        Layout.alignment: Qt.AlignHCenter
                        text: root.hud.pause_title
                        titleStyle: KidsUITheme.title_style("white", "black", 36 * root.unit)
                    }
                    ToyButton {
                        objectName: "ResumeBtn"
                        Layout.fillWidth: true
                        Layout.preferredHeight: pauseList.buttonHeight
                        coloring: KidsUITheme.GO
                        text: root.hud.resume_text
                        fontSize: 22 * root.unit
                        onClicked: game.resume_pressed()
                    }
                    ToyButton {
                        objectName: "LeaveBtn"
                        Layout.fillWidth: true
                        Layout.preferredHeight: pauseList.buttonHeight
                        coloring: KidsUITheme.CANCEL
                        text: root.hud.leave_text
                        fontSize: 22 * root.unit
                        onClicked: game._on_leave_match()
                    }
                    ToyButton {
                        objectName: "SoundBtn"
                        Layout.fillWidth: true
                        Layout.preferredHeight: pauseList.buttonHeight
                        coloring: root.hud.sound_muted ? KidsUITheme.DANGER : KidsUITheme.PRIMARY
                        text: root.hud.sound_text
                        fontSize: 20 * root.unit
                        onClicked: game.sound_pressed()
                    }
                    ToyButton {
                        objectName: "LangBtn"
                        Layout.fillWidth: true
                        Layout.preferredHeight: pauseList.buttonHeight
                        coloring: KidsUITheme.PRIMARY
                        text: root.hud.lang_text
                        fontSize: 20 * root.unit
                        onClicked: game.language_pressed()
                    }
                    RowLayout {
                        objectName: "InviteRow"
                        visible: root.hud.invite_code !== ""
                        Layout.fillWidth: true
                        spacing: 10 * root.unit
                        HudText {
                            text: root.hud.invite_text
                            font.pixelSize: 18 * root.unit
                                    }
                        HudText {
                            objectName: "InviteCode"
                            Layout.fillWidth: true
                            text: root.hud.invite_code
                            color: Qt.rgba(1.0, 0.9, 0.35, 1)
                            font.pixelSize: 22 * root.unit
                            font.letterSpacing: 2
                                    }
                        ToyButton {
                            objectName: "CopyInviteBtn"
                            Layout.preferredHeight: 44 * root.unit
                            coloring: KidsUITheme.ACCENT
                            text: root.hud.copy_text
                            fontSize: 17 * root.unit
                            onClicked: game.copy_invite_pressed()
                        }
                    }
                    HudText {
                        objectName: "ReadoutLabel"
                        Layout.alignment: Qt.AlignHCenter
                        text: root.hud.readout_text
                        color: Qt.rgba(0.8, 0.92, 1.0, 1)
                        font.pixelSize: 15 * root.unit
                            }
                }
            }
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
