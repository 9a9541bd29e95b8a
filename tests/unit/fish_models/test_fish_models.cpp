// The fish models: species parts, shared meshes and the handle transforms.
#include "FishTestSupport.h"
#include "actors/Fish3D.h"
#include "actors/FishModelBuilder.h"
#include "network/GameTick.h"
#include "render/ColourSpace.h"
#include "render/MeshCache.h"
#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace gw;
using namespace gw::test;

// Qt Test runs the private slots in the order they are declared, all in one process, so the mesh
// cache and the build counters carry over from slot to slot. Slots that read a counter either
// expect a total for the whole run or compare with a value taken earlier in the same slot. Keep
// this in mind before moving a slot or changing the species it uses.
class TestFishModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs first: the ocean world's shared particle kinds look these meshes up before any fish
    // actor exists.
    void shared_meshes_exist_before_the_first_fish() {
        for (const QString& name :
             {FishModelBuilder::SHIELD_MESH, FishModelBuilder::BUBBLE_MESH,
              FishModelBuilder::BITE_MESH, FishModelBuilder::CELEBRATION_MESH}) {
            QVERIFY2(MeshCache::get(name), qPrintable(name));
        }
    }

    // ---- model builder ----

    void unknown_species_builds_the_clownfish() {
        // The fallback shows in the result: species_id holds the species that was built, not the
        // id that was asked for.
        const FishModel unknown = FishModelBuilder::build(QStringLiteral("no_such_fish"));
        const FishModel clown = FishModelBuilder::build(QStringLiteral("clownfish"));
        QCOMPARE(unknown.species_id, QStringLiteral("clownfish"));
        QVERIFY(near(unknown.dims, v3(1.55, 0.95, 0.72)));
        QCOMPARE(unknown.body.pattern, 0);
        QVERIFY(near(unknown.body.base_color, v3(1.0, 0.3, 0.02)));
        // The sizes must match before the loop, which indexes both lists by the clownfish's count.
        // A failed QCOMPARE leaves the slot, so the loop can't run past the end of a shorter list.
        QCOMPARE(unknown.parts.size(), clown.parts.size());
        for (size_t i = 0; i < clown.parts.size(); ++i) {
            QCOMPARE(unknown.parts[i].name, clown.parts[i].name);
            QCOMPARE(unknown.parts[i].shape, clown.parts[i].shape);
            QCOMPARE(unknown.parts[i].material, clown.parts[i].material);
            QVERIFY(near(unknown.parts[i].position, clown.parts[i].position));
            QVERIFY(near(unknown.parts[i].scale, clown.parts[i].scale));
        }
    }

    void every_species_has_two_eyes_and_its_family_parts_data() {
        QTest::addColumn<QString>("id");
        // One row per entry in SPECIES, so a species added to the table is tested without a change
        // here. The rules it must meet depend only on its shark and lure flags and its size
        // factors.
        for (auto it = SPECIES.cbegin(); it != SPECIES.cend(); ++it) {
            QTest::newRow(qPrintable(it.key())) << it.key();
        }
    }
    void every_species_has_two_eyes_and_its_family_parts() {
        QFETCH(QString, id);
        const FishSpecies& sp = SPECIES[id];
        const FishModel m = FishModelBuilder::build(id);
        // The half sizes come from the species' factors. The clownfish's dims of (1.55, 0.95,
        // 0.72) mean factors of 1, 1 and 0.72, which puts its right eye at about (0.961, 0.266,
        // 0.562) and its shield scale at 1.55 * 1.35 = 2.0925.
        const double a = 1.55 * sp.len, b = 0.95 * sp.h, c = sp.wid;
        QVERIFY(near(m.dims, v3(a, b, c)));
        QCOMPARE(m.shark, sp.shark);
        QCOMPARE(m.body.is_shark, sp.shark ? 1.0 : 0.0);
        QCOMPARE(m.outline.thickness, sp.shark ? 0.042 : 0.068);
        QCOMPARE(m.outline.is_shark, m.body.is_shark);
        // A jaw handle exists exactly when the species is a shark, so code that asks for it on a
        // reef fish must expect none.
        QCOMPARE(m.has_handle(FishHandle::Jaw), sp.shark);
        QCOMPARE(m.parts_named(QStringLiteral("body")).size(), size_t(1));
        QCOMPARE(m.part(QStringLiteral("body"))->role, FishPartRole::Body);
        // Reads as "a bulb exists if and only if the species has a lure": without a lure the list
        // is empty and true != false holds, with one it is filled and false != true holds.
        QVERIFY(m.parts_named(QStringLiteral("lure_bulb")).empty() != sp.lure);
        QVERIFY(near(m.shield_scale, std::max(a, b) * 1.35));

        // Eye pivots: reef (0.62a, 0.28b, 0.78c*s), sharks (0.68a, 0.24b, 0.58c*s).
        const QVector3D want =
            sp.shark ? v3(0.68 * a, 0.24 * b, 0.58 * c) : v3(0.62 * a, 0.28 * b, 0.78 * c);
        const FishHandleNode* left = m.handle(FishHandle::EyeLeft);
        const FishHandleNode* right = m.handle(FishHandle::EyeRight);
        // Both pointers are checked before they are dereferenced below, since handle() can come
        // back null.
        QVERIFY(left && right);
        QVERIFY(near(right->position, want));
        QVERIFY(near(left->position, v3(want.x(), want.y(), -want.z())));
        // A shark's eye grows with the species' height factor, while a reef fish's eye stays at
        // 0.28 whatever its size. The first eye part takes this value as p0 and twice the value as
        // p1, so 0.28 and 0.56 on a reef fish.
        const double e = sp.shark ? 0.135 * sp.h : 0.28;
        // The checks below rely on the order in which parts are added to the eye: the part sized
        // by e comes first and the unshaded one last.
        const auto eyes = m.parts_on(FishHandle::EyeRight);
        QCOMPARE(eyes.size(), size_t(3));
        QVERIFY(near(eyes[0]->shape.p0, e));
        QVERIFY(near(eyes[0]->shape.p1, 2 * e));
        QCOMPARE(eyes[2]->material.kind, FishMaterialKind::Unshaded);
    }

    void shark_teeth_stand_on_arcs() {
        const FishSpecies& sp = SPECIES[QStringLiteral("great_white")];
        const FishModel m = FishModelBuilder::build(QStringLiteral("great_white"));
        const double a = m.dims.x(), b = m.dims.y(), c = m.dims.z();
        const auto upper = m.parts_named(QStringLiteral("upper_tooth"));
        QCOMPARE(upper.size(), size_t(7));
        // Seven teeth spread over an arc from -1.02 to 1.02 radians, with k + 3 turning -3..3 into
        // the indices 0..6. The middle tooth (t = 0) sits at (0.84a, -0.12b, 0). The last one (t =
        // 1.02) falls back to about (0.716a, -0.139b, 0.290c).
        for (int k = -3; k <= 3; ++k) {
            const double t = 0.34 * k;
            const FishPart* p = upper[static_cast<size_t>(k + 3)];
            QCOMPARE(p->handle, FishHandle::Root);
            QVERIFY(
                near(p->position, v3(a * (0.58 + 0.26 * std::cos(t)),
                                     -b * (0.16 - 0.04 * std::cos(t)), 0.34 * c * std::sin(t))));
            // The yaw follows the arc at 0.6 of its angle, and the half turn about z, plus a lean
            // of 0.12, flips the tooth over.
            QVERIFY(near(p->rotation, v3(0, -0.6 * t, M_PI + 0.12)));
            QVERIFY(p->material.double_sided);
        }
        const auto lower = m.parts_named(QStringLiteral("lower_tooth"));
        QCOMPARE(lower.size(), size_t(5));
        // Five teeth from -0.84 to 0.84 radians. They hang on the jaw handle, so their positions
        // are relative to the jaw's pivot and they swing with it, whereas the upper teeth stay on
        // the root. The arc's depth uses the length factor itself, not a, so the middle tooth is
        // at (0.36 * len, 0.095, 0).
        for (int k = -2; k <= 2; ++k) {
            const double t = 0.42 * k;
            const FishPart* p = lower[static_cast<size_t>(k + 2)];
            QCOMPARE(p->handle, FishHandle::Jaw);
            QVERIFY(
                near(p->position, v3(0.36 * sp.len * std::cos(t), 0.095, 0.28 * c * std::sin(t))));
            QVERIFY(near(p->scale, v3(0.85, 0.85, 0.85)));
        }
        QVERIFY(near(m.handle(FishHandle::Jaw)->position, v3(0.48 * a, -0.26 * b, 0)));
    }

    void left_shark_fins_mirror_the_right_ones() {
        const FishModel m = FishModelBuilder::build(QStringLiteral("megalodon"));
        const FishPart* right = m.parts_on(FishHandle::FinRight).front();
        const FishPart* left = m.parts_on(FishHandle::FinLeft).front();
        QVERIFY(right->scale.z() > 0);
        // The left fin is the right one with its z scale negated. Such a mirror reverses the
        // winding of the triangles, so with back faces culled the fin would show its wrong side;
        // that is why both materials have to be double-sided.
        QVERIFY(near(left->scale, v3(right->scale.x(), right->scale.y(), -right->scale.z())));
        QVERIFY(left->material.double_sided && right->material.double_sided);
        const auto pelvic = m.parts_named(QStringLiteral("pelvic_fin"));
        QCOMPARE(pelvic.size(), size_t(2));
        // The pelvic pair follows the same rule, but here the position is mirrored in the part as
        // well as the scale.
        QVERIFY(near(pelvic[0]->scale.z(), -pelvic[1]->scale.z()));
        QVERIFY(near(pelvic[0]->position.z(), -pelvic[1]->position.z()));
        QVERIFY(pelvic[0]->material.double_sided);
        QVERIFY(near(m.handle(FishHandle::FinLeft)->rotation, v3(-0.22, 0, 0)));
    }

    void two_shark_species_differ_only_in_placement_colour_and_eyes() {
        const FishModel tiger = FishModelBuilder::build(QStringLiteral("tiger_shark"));
        const FishModel white = FishModelBuilder::build(QStringLiteral("great_white"));
        QCOMPARE(tiger.parts.size(), white.parts.size());
        for (size_t i = 0; i < tiger.parts.size(); ++i) {
            QCOMPARE(tiger.parts[i].name, white.parts[i].name);
            // Shared meshes are the same; only the eye spheres follow the species' height.
            if (tiger.parts[i].shape.shape == FishShape::Shark) {
                QCOMPARE(tiger.parts[i].shape, white.parts[i].shape);
            }
        }
        // Comparing the parts' names and shapes can't tell the two species apart, so the eye
        // material and the body pattern are checked separately.
        QVERIFY(tiger.part(QStringLiteral("eyeball"))->material !=
                white.part(QStringLiteral("eyeball"))->material);
        QCOMPARE(tiger.body.pattern, 6);
        QCOMPARE(white.body.pattern, 5);
    }

    void shark_meshes_are_built_once_and_shared() {
        const FishModel tiger = FishModelBuilder::build(QStringLiteral("tiger_shark"));
        const FishModel mega = FishModelBuilder::build(QStringLiteral("megalodon"));
        // The counter covers the whole run, including the sharks built by earlier slots, so 1
        // means that every build() call so far has used the same set of shark meshes.
        QCOMPARE(FishModelBuilder::shark_mesh_builds(), 1);
        const auto a = FishModelBuilder::part_mesh(tiger.part(QStringLiteral("body"))->shape);
        const auto b = FishModelBuilder::part_mesh(mega.part(QStringLiteral("body"))->shape);
        // This asks for the very same mesh, not an equal copy. The null test comes first because
        // two missing meshes would also compare equal.
        QVERIFY(a && a == b);
        QCOMPARE(a->vertex_count() > 17 * 18 - 1, true);
        for (const FishPart& p : mega.parts) {
            const auto mesh = FishModelBuilder::part_mesh(p.shape);
            QVERIFY2(mesh && !mesh->empty(), qPrintable(p.name));
        }
        // The tail crescent's upper lobe reaches higher than the lower one reaches down.
        const auto tail =
            FishModelBuilder::part_mesh(tiger.part(QStringLiteral("tail_fin"))->shape);
        QVERIFY(tail->bounds_max().y() > 1.4f && tail->bounds_min().y() > -1.0f);
    }

    void a_second_fish_of_a_species_builds_nothing() {
        // Species no other test of this run has shown yet.
        Fish3D first;
        first.update_appearance(QStringLiteral("royal_gramma"));
        first.enter_scene();
        // The baselines are read after the first fish has its species and has entered the scene,
        // so its own model and meshes are already counted and any later rise belongs to the other
        // fish.
        const int models = FishModelBuilder::shared_builds();
        const int meshes = MeshCache::build_count();
        const QVariantList parts = first.model_parts();
        const QVariantMap handles = first.handles();
        for (int i = 0; i < 3; ++i) {
            Fish3D next;
            next.update_appearance(QStringLiteral("royal_gramma"));
            next.enter_scene();
            // Addresses are compared: fish of one species point at one model, so changing that
            // model through one fish would change them all.
            QCOMPARE(&next.model(), &first.model());
            QCOMPARE(next.model_parts(), parts);
            QCOMPARE(next.handles(), handles);
            QCOMPARE(next.parts_mesh(), first.parts_mesh());
        }
        QCOMPARE(FishModelBuilder::shared_builds(), models);
        QCOMPARE(MeshCache::build_count(), meshes);
        // A new species builds once, and going back builds nothing.
        first.update_appearance(QStringLiteral("crimson_snapper"));
        // Exactly one more build requires that no earlier slot has asked for the shared model of
        // this species; otherwise it would be cached already and the count would stay at its
        // baseline.
        QCOMPARE(FishModelBuilder::shared_builds(), models + 1);
        first.update_appearance(QStringLiteral("royal_gramma"));
        QCOMPARE(FishModelBuilder::shared_builds(), models + 1);
    }

    void parts_mesh_bakes_every_part_but_the_body_data() {
        QTest::addColumn<QString>("species");
        QTest::newRow("reef") << QStringLiteral("clownfish");
        QTest::newRow("lure") << QStringLiteral("anglerfish");
        QTest::newRow("shark") << QStringLiteral("megalodon");
    }

    void parts_mesh_bakes_every_part_but_the_body() {
        QFETCH(QString, species);
        const auto model = FishModelBuilder::shared(species);
        const auto mesh = MeshCache::get(FishModelBuilder::parts_mesh_name(species));
        QVERIFY(mesh);
        // The baked mesh holds the parts' vertices back to back in model order, and offset is
        // where the current part starts. If the first two baked parts had 24 and 10 vertices, the
        // third would start at 34. The final comparison with the mesh's size shows that nothing is
        // missing or left over.
        std::size_t offset = 0;
        for (const FishPart& p : model->parts) {
            if (p.role == FishPartRole::Body) {
                continue;
            }
            const auto shape = FishModelBuilder::part_mesh(p.shape);
            const std::size_t n = shape->positions.size();
            // Keeps the reads at offset below inside the mesh when it is shorter than the parts
            // call for.
            QVERIFY(offset + n <= mesh->positions.size());
            // The first vertex sits where the part's own transform puts it, in its handle.
            QMatrix4x4 m;
            // Each call multiplies on the right, so a vertex is scaled first, then turned, then
            // moved. Another order would give a different place for any part with a rotation or an
            // uneven scale.
            m.translate(p.position);
            m *= euler_matrix(p.rotation);
            m.scale(p.scale);
            QVERIFY2(near(mesh->positions[offset], m.map(shape->positions[0])), qPrintable(p.name));
            // The first UV set carries data instead of texture coordinates: x is the number of the
            // handle that moves the vertex, and y is the roughness, or a negative value for an
            // unshaded part.
            const QVector2D tag = mesh->uv0[offset];
            QCOMPARE(int(tag.x()), int(p.handle));
            const bool unshaded = p.material.kind == FishMaterialKind::Unshaded;
            QCOMPARE(tag.y() < 0, unshaded);
            if (!unshaded) {
                QVERIFY(near(tag.y(), p.material.roughness));
            }
            // Albedo is stored as it stands with alpha set to 1, but emission is converted to
            // linear first. A reader of this mesh must not treat the two colours alike.
            const Rgba& a = p.material.albedo;
            QCOMPARE(mesh->colours[offset], QVector4D(a.r, a.g, a.b, 1));
            QVERIFY(near(mesh->extra[offset], colour_space::to_linear(p.material.emission.rgb()),
                         1e-6));
            offset += n;
        }
        QCOMPARE(offset, mesh->positions.size());
    }

    void handle_transforms_place_parts_as_the_nodes_did_data() {
        QTest::addColumn<int>("handle");
        for (FishHandle h :
             {FishHandle::Tail, FishHandle::Dorsal, FishHandle::FinLeft, FishHandle::FinRight,
              FishHandle::EyeLeft, FishHandle::EyeRight, FishHandle::Mouth, FishHandle::Jaw}) {
            QTest::addRow("handle %d", int(h)) << int(h);
        }
    }

    void handle_transforms_place_parts_as_the_nodes_did() {
        QFETCH(int, handle);
        const auto h = static_cast<FishHandle>(handle);
        // A shark is needed here because reef fish have no jaw handle.
        auto f = actor(QStringLiteral("megalodon"));
        Snap s = at(0, 0, 0);
        s.vx = 300;
        f->update_state(s);
        f->trigger_bite();
        // Nine steps of 1/60 s take the fish 0.15 s into the swim and the bite. A pose at rest
        // could hide a wrong turn or scale, since an identity transform looks right in any order.
        for (int i = 0; i < 9; ++i) {
            f->process(1.0 / 60);
        }
        const FishHandleNode* n = f->model().handle(h);
        QVERIFY(n);
        // What a node at the handle's place did: translate, turn as the actor says, scale.
        constexpr float deg = 180.0f / 3.14159265f;
        // The handle stores radians while Qt's fromEulerAngles takes degrees: -0.22 becomes about
        // -12.6. The rest pose is the starting value, and the switch replaces either the turn or
        // the scale with what the actor reports.
        QQuaternion turn = QQuaternion::fromEulerAngles(n->rotation * deg);
        QVector3D scale = n->scale;
        switch (h) {
        case FishHandle::Tail:
            turn = f->tail_rotation();
            break;
        case FishHandle::Dorsal:
            turn = f->dorsal_rotation();
            break;
        case FishHandle::FinLeft:
            turn = f->fin_left_rotation();
            break;
        case FishHandle::FinRight:
            turn = f->fin_right_rotation();
            break;
        case FishHandle::Jaw:
            turn = f->jaw_rotation();
            break;
        case FishHandle::Mouth:
            scale = f->mouth_scale();
            break;
        // Only the two eyes get here, as the other six handles of the data rows have their own
        // case. A handle added to the rows without a case would be checked with the eye scale.
        default:
            scale = f->eye_scale();
            break;
        }
        QMatrix4x4 node;
        node.translate(n->position);
        node.rotate(turn);
        node.scale(scale);
        // How the parts shader unpacks the handle transform.
        const QMatrix4x4 xf = f->handle_xf(h);
        // The bottom row of an affine matrix is fixed at (0, 0, 0, 1), so its first three entries
        // are free to carry the scale.
        const QVector3D packed_scale(xf(3, 0), xf(3, 1), xf(3, 2));
        QMatrix4x4 turn_only = xf;
        // The row has to be restored before map(), which divides by the w it gets from this row;
        // with the scale left in it, the points would be distorted.
        turn_only.setRow(3, QVector4D(0, 0, 0, 1));
        // Neither point has a zero component, so an error on any one axis shows. The scale is
        // applied per component before the turn: a scale of (2, 1, 1) takes (-1, 0.5, 0.25) to
        // (-2, 0.5, 0.25).
        for (const QVector3D& v : {QVector3D(0.3f, -0.2f, 0.1f), QVector3D(-1, 0.5f, 0.25f)}) {
            const QVector3D shaded = turn_only.map(packed_scale * v);
            QVERIFY2(near(shaded, node.map(v)), qPrintable(QStringLiteral("%1").arg(handle)));
        }
    }

    void anglerfish_is_a_reef_fish_with_a_lure() {
        const FishModel m = FishModelBuilder::build(QStringLiteral("anglerfish"));
        const FishModel gold = FishModelBuilder::build(QStringLiteral("goldfish"));
        QCOMPARE(m.body.is_shark, 0.0);
        QCOMPARE(m.outline.thickness, 0.068);
        // The two extra parts are the bulb and its stalk; everything else matches the goldfish in
        // number.
        QCOMPARE(m.parts.size(), gold.parts.size() + 2);
        const double a = m.dims.x(), b = m.dims.y();
        const FishPart* bulb = m.part(QStringLiteral("lure_bulb"));
        QVERIFY(near(bulb->position, v3(1.25 * a, 0.72 * b, 0)));
        QVERIFY(near(bulb->material.emission.r, 3.5));
        const FishPart* stalk = m.part(QStringLiteral("lure_stalk"));
        QCOMPARE(stalk->shape.shape, FishShape::TruncatedCone);
        QVERIFY(near(stalk->rotation, v3(0, 0, -1.15)));
    }

    void reef_tail_lobes_tilt_up_and_down() {
        const FishSpecies& sp = SPECIES[QStringLiteral("goldfish")];
        const FishModel m = FishModelBuilder::build(QStringLiteral("goldfish"));
        const double tl = 0.95 * sp.len * sp.tail, tw = 0.36 * sp.h * sp.tail;
        const auto lobes = m.parts_named(QStringLiteral("tail_lobe"));
        QCOMPARE(lobes.size(), size_t(2));
        QVERIFY(near(lobes[0]->rotation, v3(0, 0, -0.42)));
        // The lobe's centre lies 0.55 * tl from the tail pivot, half of its 1.1 * tl length scale,
        // along a line tilted by 0.42. That gives about (-0.502 * tl, -0.224 * tl). The first lobe
        // turns by -0.42, which raises its rear end.
        QVERIFY(near(lobes[1]->position,
                     v3(-0.55 * tl * std::cos(0.42), -0.55 * tl * std::sin(0.42), 0)));
        QVERIFY(near(lobes[1]->scale, v3(1.1 * tl, 1.35 * tw, 0.08)));
        // The lower lobe's centre sits below the tail line, the upper one above.
        QVERIFY(lobes[0]->position.y() > 0 && lobes[1]->position.y() < 0);
        const auto rims = m.parts_named(QStringLiteral("tail_rim"));
        QVERIFY(rims[0]->material.albedo != m.part(QStringLiteral("tail_lobe"))->material.albedo);
    }

    // ---- actor ----
};

// Runs on a QCoreApplication without a window system, so slots that need a window don't belong in
// this class.
QTEST_GUILESS_MAIN(TestFishModels)
#include "test_fish_models.moc"
