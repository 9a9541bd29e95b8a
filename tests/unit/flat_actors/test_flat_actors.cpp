/*
 * Drives the flat-view fish and food pellet directly, with no QML layout behind them, and checks
 * their numbers against values worked out by hand. A test feeds an actor state through snapshots,
 * local movement or setup, then moves time forward itself by calling process, so the outcome does
 * not hang on real frame timing. The picture folder is set on the fish class, not on one fish, so
 * it is filled and registered once before the other tests run. Fish and pellets themselves are
 * built fresh in each test.
 */
#include "actors/FishCharacter2D.h"
#include "actors/FoodPellet2D.h"
#include "core/MathUtil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace gw;

namespace {

// Takes the place of the audio object and keeps the names it was asked to play, in order.
// Q_INVOKABLE makes play_sound reachable by name through the meta-object system; the second
// argument is ignored.
class SoundLog : public QObject {
    Q_OBJECT
public:
    QStringList played;
    Q_INVOKABLE void play_sound(const QString& name, double) { played << name; }
};

// Fills in the id and position only. The other fields stay at their FishSnapshot defaults, so a
// test spells out just what it depends on.
FishSnapshot snapshot(double px, double py) {
    FishSnapshot s;
    s.id = QStringLiteral("7");
    s.px = px;
    s.py = py;
    return s;
}

// Adding up dt can round to one step more or less than expected, so use this for values that have
// settled, not for exact times. For exact times call process once with the whole step.
void run(FishCharacter2D& f, double seconds, double dt = 1.0 / 60) {
    for (double t = 0; t < seconds; t += dt)
        f.process(dt);
}

} // namespace

class TestFlatActors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pictures();
    void snapshot_fields_and_defaults();
    void own_fish_keeps_its_velocity_and_facing_hint();
    void glides_to_target_plus_lead();
    void settles_at_size_with_steady_label();
    void long_frame_does_not_overshoot_size();
    void wag_data();
    void wag();
    void pitch_follows_climb();
    void death_and_return();
    void bite_squash();
    void model_container_swap();
    void pellet_data();
    void pellet();

private:
    // A member rather than a local, because the folder is deleted with this object and the tests
    // need the files until the last one has run.
    QTemporaryDir _assets;
};

void TestFlatActors::initTestCase() {
    QVERIFY(_assets.isValid());
    // Empty files are enough, since the tests compare only the chosen URL. Goldfish exists as both
    // SVG and PNG to show which one is preferred, and royal_gramma is left out on purpose.
    for (const char* name : {"clownfish.svg", "goldfish.svg", "goldfish.png", "tiger_shark.svg"}) {
        QFile f(_assets.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    FishCharacter2D::set_asset_dir(_assets.path());
}

void TestFlatActors::pictures() {
    FishCharacter2D f;
    const QString dir = _assets.path() + QLatin1Char('/');
    // A new fish already has the clownfish picture before it is told a species.
    QCOMPARE(f.picture(), QUrl::fromLocalFile(dir + QStringLiteral("clownfish.svg")));
    f.update_appearance(QStringLiteral("goldfish")); // a PNG wins over the SVG
    QCOMPARE(f.picture(), QUrl::fromLocalFile(dir + QStringLiteral("goldfish.png")));
    f.update_appearance(QStringLiteral("royal_gramma")); // no picture: keeps the last one
    QCOMPARE(f.fish_id(), QStringLiteral("royal_gramma"));
    QCOMPARE(f.picture(), QUrl::fromLocalFile(dir + QStringLiteral("goldfish.png")));
    // A species id from the server never walks out of the picture folder.
    QFile outside(_assets.filePath(QStringLiteral("../gw_outside.svg")));
    // The file has to exist: otherwise the lookup would fail simply because nothing is there, and
    // the check would prove nothing about leaving the folder.
    QVERIFY(outside.open(QIODevice::WriteOnly));
    f.update_appearance(QStringLiteral("../gw_outside"));
    QCOMPARE(f.picture(), QUrl::fromLocalFile(dir + QStringLiteral("goldfish.png")));
    // It lies beside the temporary folder, so that folder's own clean-up would leave it behind.
    outside.remove();
    // A snapshot that changes the species changes the picture.
    FishSnapshot s = snapshot(0, 0);
    s.fish_id = QStringLiteral("tiger_shark");
    f.update_state(s);
    QCOMPARE(f.picture(), QUrl::fromLocalFile(dir + QStringLiteral("tiger_shark.svg")));
}

void TestFlatActors::snapshot_fields_and_defaults() {
    FishCharacter2D f;
    // Name and score have starting values, so the label is complete before the first snapshot.
    QCOMPARE(f.label_text(), QStringLiteral("Balık 15"));
    f.setPosition({30, 40});
    FishSnapshot s;
    s.vx = 100;
    s.vy = -20;
    s.facing = -0.5;
    s.boost = true;
    s.bot = true;
    s.invulnerable = true;
    s.scale = 1.5;
    f.update_state(s); // no position: the target is where the fish is
    QCOMPARE(f.target_position, QPointF(30, 40));
    QCOMPARE(f.current_velocity, QPointF(100, -20));
    // Only the sign of the facing counts: -0.5 reads as -1.
    QCOMPARE(f.target_facing(), -1.0);
    QVERIFY(f.is_boosting() && f.is_bot && f.is_invulnerable);
    QCOMPARE(f.target_scale, 1.5);
    QCOMPARE(f.position(), QPointF(30, 40)); // the first snapshot does not place the fish
    s = snapshot(5, 6);
    s.name = QStringLiteral("Nemo");
    s.score = 120;
    f.update_state(s);
    QCOMPARE(f.label_text(), QStringLiteral("Nemo 120"));
    QCOMPARE(f.target_facing(), 1.0); // facing missing reads as 1
    QVERIFY(!f.is_boosting() && !f.is_bot && !f.is_invulnerable);
    // A missing name or score keeps the last known one, unlike a missing facing or flag, which
    // falls back to its default.
    s.name.reset();
    s.score.reset();
    f.update_state(s);
    QCOMPARE(f.label_text(), QStringLiteral("Nemo 120"));
}

void TestFlatActors::own_fish_keeps_its_velocity_and_facing_hint() {
    FishCharacter2D f;
    // Local movement places the fish at once, and a velocity of -40 is past the threshold of 15,
    // so it also turns the fish left.
    f.set_local_movement({10, 20}, {-40, 0}, true);
    QVERIFY(f.is_local_player);
    QCOMPARE(f.position(), QPointF(10, 20));
    QCOMPARE(f.target_facing(), -1.0);
    f.set_local_movement({10, 20}, {10, 0}, false); // |x| <= 15: facing stays
    QCOMPARE(f.target_facing(), -1.0);
    f.set_local_movement({10, 20}, {-300, 0}, false, 2.0); // the hint wins over the velocity
    QCOMPARE(f.target_facing(), 1.0);
    FishSnapshot s = snapshot(500, 500);
    s.vx = 999;
    s.facing = -1;
    s.boost = true;
    // For the own fish the snapshot's velocity, facing and boost are all ignored; the values from
    // the last set_local_movement call stand.
    f.update_state(s);
    QCOMPARE(f.current_velocity, QPointF(-300, 0));
    QCOMPARE(f.target_facing(), 1.0);
    QVERIFY(!f.is_boosting());
    f.process(0.1); // the own fish is not pulled toward the snapshot
    QCOMPARE(f.position(), QPointF(10, 20));
}

void TestFlatActors::glides_to_target_plus_lead() {
    FishCharacter2D f;
    FishSnapshot s = snapshot(100, 0);
    s.vx = 200; // lead of 200 * 0.035 = 7
    f.update_state(s);
    f.process(0.05); // half of the way
    // The goal is 100 + 7 = 107 and the fish starts at 0, so half of the way is 53.5. The next,
    // longer frame must land on 107 and not beyond it.
    QVERIFY(std::abs(f.x() - 53.5) < 1e-9);
    f.process(0.5); // fraction clamps to 1
    QVERIFY(std::abs(f.x() - 107) < 1e-9);
}

void TestFlatActors::settles_at_size_with_steady_label() {
    FishCharacter2D f;
    FishSnapshot s = snapshot(0, 0);
    s.scale = 2.0;
    f.update_state(s);
    run(f, 5.0);
    // The drawn size is 0.22 of the snapshot's scale: 2.0 * 0.22 = 0.44. The name tag is scaled by
    // 0.72 / 0.44, about 1.636, which cancels the fish's own scale and leaves the text at 0.72
    // whatever the fish's size.
    QVERIFY(std::abs(f.visual_scale() - 0.44) < 1e-6);
    QVERIFY(std::abs(f.scale() - 0.44) < 1e-6);
    QVERIFY(std::abs(f.nametag_scale() - 0.72 / 0.44) < 1e-5);
    QVERIFY(std::abs(f.nametag_scale() - 1.64) < 0.01);
    QVERIFY(std::abs(f.nametag_y() + 63.2) < 1e-5);
}

void TestFlatActors::long_frame_does_not_overshoot_size() {
    FishCharacter2D f;
    FishSnapshot s = snapshot(0, 0);
    s.scale = 3.0;
    f.update_state(s);
    f.process(0.6); // 5 * 0.6 = 3 would jump far past the goal
    // 3.0 * 0.22 = 0.66, reached exactly in one frame.
    QVERIFY(std::abs(f.visual_scale() - 0.66) < 1e-9);
}

void TestFlatActors::wag_data() {
    QTest::addColumn<double>("vx");
    QTest::addColumn<bool>("boost");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("amplitude");
    QTest::newRow("boosting at rest") << 0.0 << true << 9.0 << 0.06;
    QTest::newRow("boosting fast") << 900.0 << true << 9.0 << 0.06;
    QTest::newRow("cruising 250") << 250.0 << false << 5.5 << 0.04;
    QTest::newRow("fast, n capped at 2") << 900.0 << false << 9.8 << 0.072;
    QTest::newRow("at rest") << 0.0 << false << 1.2 << 0.008;
}

void TestFlatActors::wag() {
    QFETCH(double, vx);
    QFETCH(bool, boost);
    QFETCH(double, frequency);
    QFETCH(double, amplitude);
    FishCharacter2D f;
    f.seed(3);
    FishSnapshot s = snapshot(0, 0);
    s.vx = vx; // horizontal, so the pitch stays 0
    s.boost = boost;
    f.update_state(s);
    // The starting phase is read, not assumed, so the expected value holds wherever the swim cycle
    // begins.
    const double phase = f.swim_phase();
    f.process(0.02);
    QVERIFY(std::abs(f.swim_phase() - (phase + 0.02 * frequency)) < 1e-9);
    QVERIFY(std::abs(f.body_rotation() - std::sin(f.swim_phase()) * amplitude) < 1e-9);
    // Bubbles come with boost or above a speed of 210, so the 250 row emits them without boosting.
    QCOMPARE(f.bubbles_emitting(), boost || vx > 210);
    QCOMPARE(f.bubble_amount(), boost ? 20 : 8);
}

void TestFlatActors::pitch_follows_climb() {
    FishCharacter2D f;
    FishSnapshot s = snapshot(0, 0);
    s.vx = -10; // swimming left and steeply up (y down)
    s.vy = -400;
    s.facing = -1;
    f.update_state(s);
    run(f, 3.0);
    // The velocity points about 1.55 rad from the horizontal, far more than the limit of 0.55.
    // Climbing is negative because y grows downwards.
    QVERIFY(std::abs(f.pitch() + 0.55) < 1e-6); // clamped
    QVERIFY(f.body_scale_x() < -0.99);
    // Mirrored, the pivot's rotation turns the other way.
    const double n = std::hypot(10.0, 400.0) / 250;
    const double wag = std::sin(f.swim_phase()) * (0.008 + 0.032 * n);
    QVERIFY(std::abs(f.body_rotation() - (-(f.pitch() + wag))) < 1e-9);
}

void TestFlatActors::death_and_return() {
    FishCharacter2D f;
    SoundLog sounds;
    f.set_audio(&sounds);
    FishSnapshot s = snapshot(0, 0);
    s.alive = false;
    f.update_state(s);
    QCOMPARE(sounds.played, QStringList{QStringLiteral("die")});
    QVERIFY(!f.isVisible());
    f.process(0.15);
    QVERIFY(std::abs(f.opacity() - 0.5) < 1e-6);
    // This must not restart the fade either: 0.15 s already passed and the next 0.2 s has to
    // finish it. Opacity is then back at 1 while the fish stays hidden, ready for its return.
    f.update_state(s); // still dead: no second sound
    QCOMPARE(sounds.played.size(), 1);
    f.process(0.2);
    QCOMPARE(f.opacity(), 1.0);
    s.alive = true;
    f.update_state(s);
    QVERIFY(f.isVisible());
    QCOMPARE(f.opacity(), 1.0);
}

void TestFlatActors::bite_squash() {
    FishCharacter2D f;
    f.trigger_bite();
    // The squash peaks after 0.07 s and then eases back over 0.12 s, so 0.06 s later it is halfway
    // back.
    f.process(0.07);
    QVERIFY((f.sprite_scale() - QVector2D(1.2f, 0.85f)).length() < 1e-5f);
    f.process(0.06);
    QVERIFY((f.sprite_scale() - QVector2D(1.1f, 0.925f)).length() < 1e-5f);
    // The second bite begins from the unsquashed shape, not from the current one: half of the 0.07
    // s rise gives 1.1, where a start from 1.1 would give 1.15.
    f.trigger_bite(); // starts over
    f.process(0.035);
    QVERIFY((f.sprite_scale() - QVector2D(1.1f, 0.925f)).length() < 1e-5f);
    f.process(0.2);
    QCOMPARE(f.sprite_scale(), QVector2D(1, 1));
}

void TestFlatActors::model_container_swap() {
    FishCharacter2D f;
    QVERIFY(f.sprite_visible());
    auto* first = new QQuickItem;
    f.attach_3d_fish_model(first);
    QVERIFY(!f.sprite_visible() && f.model_visible());
    QPointer<QQuickItem> old = first;
    auto* second = new QQuickItem;
    f.attach_3d_fish_model(second);
    QCOMPARE(second->parentItem()->objectName(), QStringLiteral("Model3DContainer"));
    // The old model must be out of the container at once, although it is deleted later.
    QCOMPARE(second->parentItem()->childItems().size(), 1);
    // No event loop runs inside a test, so the pending deletion has to be delivered by hand before
    // the QPointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!old);
}

void TestFlatActors::pellet_data() {
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<double>("scale");
    QTest::newRow("plankton") << qint64(0) << QStringLiteral("food_plankton.svg") << 0.85;
    QTest::newRow("shrimp") << qint64(1) << QStringLiteral("food_shrimp.svg") << 1.0;
    QTest::newRow("algae") << qint64(2) << QStringLiteral("food_algae.svg") << 1.25;
}

void TestFlatActors::pellet() {
    QFETCH(qint64, type);
    QFETCH(QString, picture);
    QFETCH(double, scale);
    FoodPellet2D p;
    FoodItem item;
    item.id = 42;
    item.type = type;
    item.px = 12;
    item.py = -30;
    item.val = 3;
    p.setup(item);
    QCOMPARE(p.picture(), QUrl(QStringLiteral("qrc:/assets/fish/") + picture));
    QCOMPARE(p.sprite_scale(), scale);
    QCOMPARE(p.food_id, 42);
    QCOMPARE(p.food_value, 3);
    QCOMPARE(p.position(), QPointF(12, -30));
    // Type 3 keeps whatever picture the pellet had.
    item.type = 3;
    p.setup(item);
    QCOMPARE(p.picture(), QUrl(QStringLiteral("qrc:/assets/fish/") + picture));
    // The type is still recorded, even though it has no picture of its own.
    QCOMPARE(p.pellet_type, 3);
    // Bobbing around the height where it was placed.
    const double timer = p.float_timer();
    // The timer gains 3 per second, so 0.1 s adds 0.3. The height is computed from the placed -30
    // each time, which keeps the pellet from drifting.
    p.process(0.1);
    QVERIFY(std::abs(p.y() - (-30 + 3.5 * std::sin(timer + 0.3))) < 1e-9);
}

QTEST_MAIN(TestFlatActors)
#include "test_flat_actors.moc"
