/*
 * Checks how the fish preview places its camera, changes fish and decides when to draw. The
 * framing tests call the static framing_for with a species and a view size, and the others drive a
 * live preview and read the state of its Fish3D. Changing the species or the size moves the camera
 * again, and changing the species also starts a short scale animation. Frames are simulated by
 * emitting the window's afterAnimating signal by hand, so the number of redraws is exact.
 */
#include "ui/FishPreview3D.h"

#include <QQuickWindow>
#include <QTest>
#include <cmath>

using namespace gw;

class TestFishPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void framing_distance_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("aspect");
        // About 1.385, which lies between the limits of 0.72 and 1.8 and is used unchanged. A
        // clownfish would need 0.62 * 3.85 / (tan 20° * 1.385) = 4.74, so the minimum of 5.2
        // applies. A great white needs 0.62 * 5.45 * 1.72 / (tan 20° * 1.385) = 11.53.
        const double start_aspect = 360.0 / 260.0;
        QTest::newRow("clownfish") << "clownfish" << 360.0 << 260.0 << 5.2 << start_aspect;
        QTest::newRow("blue tang") << "blue_tang" << 360.0 << 260.0 << 5.2 << start_aspect;
        QTest::newRow("goldfish") << "goldfish" << 360.0 << 260.0 << 5.2 << start_aspect;
        QTest::newRow("anglerfish") << "anglerfish" << 360.0 << 260.0 << 5.2 << start_aspect;
        QTest::newRow("tiger shark") << "tiger_shark" << 360.0 << 260.0 << 10.86 << start_aspect;
        QTest::newRow("great white") << "great_white" << 360.0 << 260.0 << 11.53 << start_aspect;
        QTest::newRow("megalodon") << "megalodon" << 360.0 << 260.0 << 12.40 << start_aspect;
        // 200 / 400 = 0.5 is raised to 0.72, which moves the camera back to 2.387 / (0.364 * 0.72)
        // = 9.11.
        QTest::newRow("tall narrow") << "clownfish" << 200.0 << 400.0 << 9.11 << 0.72;
        QTest::newRow("unknown id") << "sea_dragon" << 200.0 << 400.0 << 9.11 << 0.72;
        // Wider than 1.8 frames as 1.8: a megalodon then needs more than the minimum.
        QTest::newRow("very wide") << "megalodon" << 2000.0 << 100.0
                                   << 0.62 * 5.45 * 1.85 / (std::tan(20 * M_PI / 180) * 1.8) << 1.8;
        QTest::newRow("very tall")
            << "great_white" << 50.0 << 2000.0
            << 0.62 * 5.45 * 1.72 / (std::tan(20 * M_PI / 180) * 0.72) << 0.72;
        // With no height there is no ratio to compute, so a fixed aspect of 1.15 stands in and
        // gives a distance of about 5.70.
        QTest::newRow("zero height") << "clownfish" << 360.0 << 0.0
                                     << 0.62 * 3.85 / (std::tan(20 * M_PI / 180) * 1.15) << 1.15;
    }
    void framing_distance() {
        QFETCH(QString, id);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, distance);
        QFETCH(double, aspect);
        const auto f = FishPreview3D::framing_for(id, width, height);
        // The expected distances are rounded to two decimals, so they can be off by 0.005.
        QVERIFY2(std::abs(f.distance - distance) < 0.006, qPrintable(QString::number(f.distance)));
        QVERIFY(std::abs(f.aspect - aspect) < 1e-9);
        QCOMPARE(f.camera_position().y(), 0.35f);
        QCOMPARE(f.camera_position().z(), static_cast<float>(f.distance));
    }

    void camera_offset_by_family_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("camera_x");
        // Sharks and plain reef fish shift the camera in proportion to their length, -0.2408 here
        // and -0.162 for the goldfish. A fish with a lure gets a fixed shift to the other side.
        QTest::newRow("shark") << "great_white" << -0.14 * 1.72;
        QTest::newRow("reef with lure") << "anglerfish" << 0.08;
        QTest::newRow("reef") << "goldfish" << -0.18 * 0.9;
        QTest::newRow("unknown") << "" << -0.18;
    }
    void camera_offset_by_family() {
        QFETCH(QString, id);
        QFETCH(double, camera_x);
        QVERIFY(std::abs(FishPreview3D::framing_for(id, 360, 260).camera_x - camera_x) < 1e-9);
    }

    void set_fish_reframes_and_pops_without_needless_rebuilds() {
        FishPreview3D preview;
        preview.setSize(QSizeF(360, 260));
        Fish3D* fish = preview.fish();
        QVERIFY(fish->is_preview);
        fish->enter_scene();
        QCOMPARE(fish->model_builds(), 1);

        preview.set_fish(QStringLiteral("clownfish"));
        QCOMPARE(fish->model_builds(), 1); // same species: no rebuild
        // Choosing the same species again still restarts the pop, although the model is kept.
        QCOMPARE(fish->actor_scale(), 0.75);
        QVERIFY(preview.pop_running());

        preview.set_fish(QStringLiteral("megalodon"));
        QCOMPARE(fish->model_builds(), 2);
        QVERIFY(std::abs(preview.camera_position().z() - 12.40) < 0.006);
        // A second change during the pop starts again from 0.75.
        QCOMPARE(fish->actor_scale(), 0.75);
        QVERIFY(preview.pop_running());
        // The pop needs a running event loop, which QTRY_VERIFY provides while it waits. Until
        // here no events are processed, so the scale could be read at exactly 0.75.
        QTRY_VERIFY(!preview.pop_running());
        QCOMPARE(fish->actor_scale(), 1.0);
    }

    void first_fish_comes_from_the_fish_service() {
        FishPreview3D preview;
        QCOMPARE(preview.starting_fish_id(), QStringLiteral("clownfish"));
        QObject service;
        // The service is a plain QObject, so the preview has to find the id by property name.
        service.setProperty("active_fish_id", QStringLiteral("megalodon"));
        preview.set_fish_manager(&service);
        QCOMPARE(preview.fish()->fish_id(), QStringLiteral("megalodon"));
        preview.set_initial_fish_id(QStringLiteral("goldfish"));
        // While a service is set, its fish wins over the initial id. The id is still remembered
        // and takes effect once the service is removed.
        QCOMPARE(preview.fish()->fish_id(), QStringLiteral("megalodon"));
        preview.set_fish_manager(nullptr);
        QCOMPARE(preview.fish()->fish_id(), QStringLiteral("goldfish"));
    }

    void hidden_preview_costs_no_frames_data() {
        QTest::addColumn<QString>("hide");
        QTest::newRow("preview hidden") << QStringLiteral("self");
        QTest::newRow("page hidden") << QStringLiteral("page");
        QTest::newRow("no size") << QStringLiteral("size");
    }

    void hidden_preview_costs_no_frames() {
        QFETCH(QString, hide);
        QQuickWindow window;
        // Declaration order matters: the preview is destroyed before the page and the page before
        // the window, so no parent deletes a child that lives on the stack.
        QQuickItem page(window.contentItem());
        FishPreview3D preview;
        preview.setParentItem(&page);
        preview.setSize(QSizeF(360, 260));
        Fish3D* fish = preview.fish();
        fish->enter_scene();
        Q_EMIT window.afterAnimating();
        QCOMPARE(preview.redraw_requests(), 1);
        const double shown_phase = fish->phase();
        Q_EMIT window.afterAnimating();
        QVERIFY(fish->phase() > shown_phase);

        if (hide == QLatin1String("self")) {
            preview.setVisible(false);
        } else if (hide == QLatin1String("page")) {
            page.setVisible(false);
        } else {
            // One zero dimension is enough to stop drawing.
            preview.setSize(QSizeF(0, 260));
        }
        const double hidden_phase = fish->phase();
        for (int i = 0; i < 5; ++i) {
            Q_EMIT window.afterAnimating();
        }
        // Still the two redraws from before hiding; the five hidden frames add none and leave the
        // swim phase where it was.
        QCOMPARE(preview.redraw_requests(), 2);
        QCOMPARE(fish->phase(), hidden_phase);

        // All three conditions are restored whichever one the row changed, and the next frame
        // draws again.
        page.setVisible(true);
        preview.setVisible(true);
        preview.setSize(QSizeF(360, 260));
        Q_EMIT window.afterAnimating();
        QCOMPARE(preview.redraw_requests(), 3);
    }

    void resizing_reframes() {
        FishPreview3D preview;
        preview.fish()->update_appearance(QStringLiteral("clownfish"));
        preview.setSize(QSizeF(360, 260));
        QVERIFY(std::abs(preview.camera_position().z() - 5.2) < 1e-6);
        // Only the size changes here, so the new distance must come from the resize itself.
        preview.setSize(QSizeF(200, 400));
        QVERIFY(std::abs(preview.camera_position().z() - 9.11) < 0.006);
    }
};

// QQuickWindow needs a GUI application, which QTEST_MAIN creates.
QTEST_MAIN(TestFishPreview)
#include "test_fish_preview.moc"
