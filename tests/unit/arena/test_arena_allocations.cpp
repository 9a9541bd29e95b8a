// Counts heap allocations made by the arena's frame step, through a replaced global operator new.
#include "FakeArenaServices.h"
#include "actors/Fish3D.h"
#include "arena/ArenaGame.h"
#include "core/Storage.h"
#include "ocean/OceanWorld3D.h"

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};
} // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace gw;

class TestArenaAllocations : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

private Q_SLOTS:
    void initTestCase() { Storage::set_data_dir(_dir.path()); }

    // Steering, boosting and turning while other fish swim: the movement loop, the actors' frame
    // and the world's frame allocate nothing (the fake link records inputs into reserved space).
    void frame_step_allocates_nothing() {
        FakeArenaServices services;
        services.inputs.reserve(10000);
        services.sounds.reserve(1000);
        OceanWorld3D world;
        world.build();
        ArenaGame game;
        game.set_world_object(&world);
        game.set_headless(false);
        game.set_mobile(false);
        game.set_services(&services);
        game.open();
        services.id = QStringLiteral("7");
        GameTick tick;
        for (int i = 0; i < 40; ++i) {
            FishSnapshot s;
            s.id = QString::number(i == 0 ? 7 : 100 + i);
            s.name = QStringLiteral("Fish");
            s.fish_id = QStringLiteral("clownfish");
            s.px = i * 60.0;
            s.py = i * 20.0;
            s.pz = 0;
            s.vx = 30;
            s.score = 200;
            tick.fishes.push_back(s);
        }
        game._on_game_tick(tick);
        game.key_pressed(Qt::Key_W, 0, 0, false);
        game.key_pressed(Qt::Key_Shift, 0, 0, false);
        // Warm up: first-frame set-up (camera snap, lazily built tables) is allowed.
        for (int i = 0; i < 30; ++i) {
            game.process(1.0 / 60.0);
        }
        const std::size_t inputs_before = services.inputs.size();
        g_allocations = 0;
        g_counting = true;
        for (int i = 0; i < 240; ++i) {
            game.pointer_moved(1.5, 0.2);
            game.process(1.0 / 60.0);
        }
        g_counting = false;
        QVERIFY(services.inputs.size() > inputs_before + 100);
        QCOMPARE(g_allocations.load(), 0L);
    }
};

QTEST_MAIN(TestArenaAllocations)
#include "test_arena_allocations.moc"
