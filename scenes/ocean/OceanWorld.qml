import QtQuick
import QtQuick3D
import QtQuick3D.Particles3D
import Gillwick.Render
import Gillwick.Ocean
import Gillwick.Scenes

// The 3D ocean behind the arena. OceanWorld3D (C++) generates and animates everything; this file
// only binds its instance tables, geometries and camera pose.
Node {
    id: root

    property alias world: ocean
    property alias mobile: ocean.mobile
    // The run's GraphicsQuality; without one the ocean draws at the richest level.
    property QtObject quality: null
    // What the materials of this scene (and the fish and food in its containers) finish with:
    // fog always, the grade when no post pass follows, the cheaper lights on the lowest level.
    readonly property QtObject look: QtObject {
        readonly property real fog: 1
        readonly property real graded: root.quality && !root.quality.glow_pass ? 1 : 0
        readonly property bool lambert: root.quality ? root.quality.lambert : false
        readonly property real glow_emission: root.quality ? root.quality.glow_emission : 1
        function frag(name) {
            return "qrc:/shaders/" + name + (lambert ? "_lambert" : "") + ".frag"
        }
    }
    readonly property alias camera: camera
    readonly property alias fish_container: fishContainer
    readonly property alias food_container: foodContainer

    // A particle kind that still has its delegate when it is destroyed makes its particles anew
    // from a context that is already gone (and says so on the console); it lets go first.
    Component.onDestruction: {
        snowFlake.delegate = null
        bubble.delegate = null
    }

    OceanWorld3D {
        id: ocean
        fish_container: fishContainer
        food_container: foodContainer
    }

    Node {
        id: cameraRig
        objectName: "CameraRig"
        position: ocean.rig_position
        rotation: ocean.rig_rotation
        Node {
            objectName: "CameraPitch"
            position: ocean.pitch_position
            rotation: ocean.pitch_rotation
            PerspectiveCamera {
                id: camera
                position: ocean.camera_position
                rotation: ocean.camera_rotation
                fieldOfView: ocean.fov
                clipNear: 0.15
                clipFar: 350
            }
        }
    }

    DirectionalLight {
        objectName: "Sun"
        eulerRotation: Qt.vector3d(-62, 28, 0)
        color: Qt.rgba(0.88, 0.95, 1.0, 1)
        // Qt divides diffuse light by pi where the look was tuned without; 0.88 x 2 reads the same.
        brightness: 0.88 * 2.0
        // The ocean's ambient light (0.22, 0.48, 0.68) at 0.52 is a sky-to-seabed fill inside the
        // materials; Qt's flat per-light ambient adds only a little on top.
        ambientColor: Qt.rgba(0.04, 0.08, 0.11, 1)
        castsShadow: root.quality ? root.quality.sun_shadow : true
        shadowMapQuality: root.quality && root.quality.shadow_map_size < 1024
                          ? Light.ShadowMapQualityMedium : Light.ShadowMapQualityHigh
        shadowMapFar: 65
        shadowFactor: 45
        shadowBias: 8
    }

    Repeater3D {
        model: ocean.point_lights
        delegate: PointLight {
            required property var modelData
            position: modelData.position
            color: modelData.color
            brightness: modelData.brightness
            constantFade: 1
            linearFade: 0
            // About a tenth of the light remains at the given range.
            quadraticFade: 90000 / (modelData.range * modelData.range)
        }
    }

    Node {
        id: fishContainer
        objectName: "FishContainer3D"
        // Fish views in here emit into these shared particle kinds.
        readonly property FishParticles fish_particles: fishParticles
        readonly property QtObject ocean_look: root.look
    }
    FishParticles { id: fishParticles; fish: 40 }
    Node {
        id: foodContainer
        objectName: "FoodContainer3D"
        readonly property QtObject ocean_look: root.look
    }

    // Materials, shared by every batch that uses them. Colour and material of the props come
    // from their instance tables (ocean_prop.vert).
    component PropMaterial: CustomMaterial {
        property real rim: 0.0
        property real pattern: 0.0
        property real time: ocean.time
        property real glow_boost: 1
        property real look_fog: root.look.fog
        property real look_graded: root.look.graded
        vertexShader: "qrc:/shaders/ocean_prop.vert"
        fragmentShader: root.look.frag("ocean_prop")
    }
    PropMaterial { id: propMaterial }
    PropMaterial { id: coralMaterial; rim: 0.28; pattern: 1.0 }
    PropMaterial { id: rockMaterial; rim: 0.45 }
    PropMaterial { id: twoSidedMaterial; cullMode: Material.NoCulling }
    PropMaterial {
        id: jellyMaterial
        rim: 0.6
        cullMode: Material.NoCulling
        // Graded in the material, the colour comes premultiplied (ocean_look_blended).
        sourceBlend: root.look.graded > 0.5 ? CustomMaterial.One : CustomMaterial.SrcAlpha
        destinationBlend: CustomMaterial.OneMinusSrcAlpha
    }
    // The hoops glow brighter by themselves where no glow pass runs.
    PropMaterial { id: hoopMaterial; glow_boost: root.look.glow_emission }
    CustomMaterial {
        id: kelpMaterial
        property real time: ocean.time
        property real ripple_cycles: ocean.kelp_ripple_cycles
        property real look_fog: root.look.fog
        property real look_graded: root.look.graded
        cullMode: Material.NoCulling
        vertexShader: "qrc:/shaders/kelp_sway.vert"
        fragmentShader: root.look.frag("kelp_sway")
    }
    CustomMaterial {
        id: minnowMaterial
        property real time: ocean.time
        property real look_fog: root.look.fog
        property real look_graded: root.look.graded
        vertexShader: "qrc:/shaders/school_minnow.vert"
        fragmentShader: root.look.frag("school_minnow")
    }

    // Seabed and surface.
    Model {
        objectName: "Terrain"
        geometry: ocean.geometry("terrain")
        castsShadows: false
        materials: CustomMaterial {
            property real time: ocean.time
            property real look_fog: root.look.fog
            property real look_graded: root.look.graded
            cullMode: Material.NoCulling
            vertexShader: "qrc:/shaders/ocean_seabed.vert"
            fragmentShader: root.look.frag("ocean_seabed")
        }
    }
    Model {
        objectName: "WaterSurface"
        geometry: ocean.geometry("surface")
        y: 31
        castsShadows: false
        receivesShadows: false
        materials: CustomMaterial {
            property real time: ocean.time
            property real look_fog: root.look.fog
            property real look_graded: root.look.graded
            cullMode: Material.NoCulling
            vertexShader: "qrc:/shaders/water_surface.vert"
            fragmentShader: "qrc:/shaders/water_surface.frag"
        }
    }

    // The follow anchor carries the light shafts and the marine snow's emitter.
    Node {
        id: follow
        objectName: "Follow"
        position: ocean.follow_position
        Model {
            objectName: "LightShafts"
            geometry: ocean.geometry("shaft")
            instancing: ocean.table("shafts")
            castsShadows: false
            receivesShadows: false
            materials: CustomMaterial {
                property real time: ocean.time
                property vector4d ray_color: Qt.vector4d(0.42, 0.84, 1.0, 0.11)
                property real look_fog: root.look.fog
                property real look_graded: root.look.graded
                cullMode: Material.NoCulling
                depthDrawMode: Material.NeverDepthDraw
                sourceBlend: CustomMaterial.One
                destinationBlend: CustomMaterial.One
                vertexShader: "qrc:/shaders/sun_shafts.vert"
                fragmentShader: "qrc:/shaders/sun_shafts.frag"
            }
        }
    }

    component Batch: Model {
        property OceanWorld3D world
        property string mesh
        property string table
        geometry: world ? world.geometry(mesh) : null
        instancing: world ? world.table(table) : null
        castsShadows: false
    }

    Model {
        objectName: "Kelp"
        geometry: ocean.geometry("kelp_blade")
        instancing: ocean.table("kelp")
        castsShadows: false
        materials: kelpMaterial
    }
    Batch { world: ocean; mesh: "coral_spire"; table: "coral_spires"; materials: coralMaterial }
    Batch { world: ocean; mesh: "coral_dome"; table: "coral_domes"; materials: coralMaterial }
    Batch { world: ocean; mesh: "coral_tip"; table: "coral_tips"; materials: coralMaterial }
    Batch { world: ocean; mesh: "rock"; table: "rocks"; materials: rockMaterial }
    Batch { world: ocean; mesh: "rock"; table: "cluster_rocks"; materials: rockMaterial }
    Batch { world: ocean; mesh: "reef_spire"; table: "cluster_spires"; materials: propMaterial }
    Batch { world: ocean; mesh: "star"; table: "starfish"; materials: propMaterial }

    // Landmarks, grouped by mesh. Boxes cast no shadow; the other pieces do.
    Batch { world: ocean; mesh: "box"; table: "boxes"; materials: propMaterial }
    Batch { world: ocean; mesh: "sphere"; table: "spheres"; castsShadows: true; materials: propMaterial }
    Batch { world: ocean; mesh: "mast"; table: "masts"; castsShadows: true; materials: propMaterial }
    Batch { world: ocean; mesh: "column"; table: "columns"; castsShadows: true; materials: propMaterial }
    Batch { world: ocean; mesh: "fallen_column"; table: "fallen_columns"; castsShadows: true; materials: propMaterial }
    Batch { world: ocean; mesh: "bowl"; table: "bowls"; castsShadows: true; materials: propMaterial }
    Batch { world: ocean; mesh: "sail"; table: "sails"; castsShadows: true; materials: twoSidedMaterial }

    // Creatures and hoops, refreshed once per frame.
    Batch { world: ocean; mesh: "turtle_shell"; table: "turtle_shells"; materials: propMaterial }
    Batch { world: ocean; mesh: "turtle_part"; table: "turtle_parts"; materials: propMaterial }
    Batch { world: ocean; mesh: "jelly_bell"; table: "jelly_bells"; castsShadows: true; materials: jellyMaterial }
    Batch { world: ocean; mesh: "jelly_tentacle"; table: "jelly_tentacles"; castsShadows: true; materials: jellyMaterial }
    Batch { world: ocean; mesh: "hoop"; table: "hoops"; materials: hoopMaterial }

    Repeater3D {
        model: 8
        delegate: Model {
            required property int index
            objectName: "School" + index
            geometry: (ocean.far_schools & (1 << index)) ? ocean.geometry("minnow_far")
                                                         : ocean.geometry("minnow")
            instancing: ocean.table("school_" + index)
            castsShadows: false
            materials: minnowMaterial
        }
    }

    // Marine snow drifts in world space around the follow anchor.
    ParticleSystem3D {
        id: snow
        startTime: 9000
        ModelParticle3D {
            id: snowFlake
            maxAmount: 110
            color: Qt.rgba(0.8, 0.96, 1.0, 1)
            delegate: Component {
                Model {
                    geometry: ocean.geometry("snow")
                    castsShadows: false
                    receivesShadows: false
                    materials: DefaultMaterial { lighting: DefaultMaterial.NoLighting; diffuseColor: "white"; opacity: 0.55 }
                }
            }
        }
        ParticleEmitter3D {
            particle: snowFlake
            position: Qt.vector3d(ocean.follow_position.x, ocean.follow_position.y + 4, ocean.follow_position.z)
            shape: ParticleShape3D { type: ParticleShape3D.Cube; extents: Qt.vector3d(45, 22, 45) }
            emitRate: 110 / 9
            lifeSpan: 9000
            velocity: VectorDirection3D {
                direction: Qt.vector3d(0.13, -0.64, 0)
                directionVariation: Qt.vector3d(0.42, 0.42, 0.42)
            }
        }
        Gravity3D { direction: Qt.vector3d(0.1, -0.15, 0); magnitude: 0.18 }
    }

    // Bubble vents on the seabed.
    ParticleSystem3D {
        id: bubbles
        startTime: 8000
        ModelParticle3D {
            id: bubble
            maxAmount: 14 * 22
            color: Qt.rgba(0.8, 0.96, 1.0, 1)
            delegate: Component {
                Model {
                    geometry: ocean.geometry("bubble")
                    castsShadows: false
                    receivesShadows: false
                    materials: DefaultMaterial { lighting: DefaultMaterial.NoLighting; diffuseColor: "white"; opacity: 0.5 }
                }
            }
        }
        Repeater3D {
            model: ocean.vent_positions
            delegate: ParticleEmitter3D {
                required property vector3d modelData
                system: bubbles
                particle: bubble
                position: modelData
                shape: ParticleShape3D { type: ParticleShape3D.Sphere; extents: Qt.vector3d(1.2, 1.2, 1.2) }
                emitRate: 2
                lifeSpan: 11000
                particleScale: 1.0
                particleScaleVariation: 0.5
                velocity: VectorDirection3D {
                    direction: Qt.vector3d(0.18, 3.65, 0)
                    directionVariation: Qt.vector3d(0.78, 0.85, 0.78)
                }
            }
        }
        Gravity3D { direction: Qt.vector3d(0, 1, 0); magnitude: 0.6 }
    }
}
