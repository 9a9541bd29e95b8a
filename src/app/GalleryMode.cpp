// `gillwick --gallery OUT.png [--size WxH]`: renders every fish species in preview mode, a row of
// arena-mode fish in their special states and, when its layout exists, the food row; writes the
// picture and a list of probe points (OUT.png.probes.json) for the render check, then exits.
#include "actors/Fish3D.h"
#include "actors/FishModelBuilder.h"
#include "app/AppMode.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using gw::Fish3D;

const QStringList GALLERY_ORDER = {
    QStringLiteral("clownfish"),       QStringLiteral("blue_tang"),
    QStringLiteral("goldfish"),        QStringLiteral("butterfly_fish"),
    QStringLiteral("coral_chromis"),   QStringLiteral("royal_gramma"),
    QStringLiteral("crimson_snapper"), QStringLiteral("green_wrasse"),
    QStringLiteral("anglerfish"),      QStringLiteral("tiger_shark"),
    QStringLiteral("great_white"),     QStringLiteral("megalodon")};

constexpr int SETTLE_FRAMES = 45;
// The bite lunge peaks half-way through its 0.22 s: the jaw is open widest then.
constexpr int BITE_PEAK_FRAMES = 7;
const QString FOOD_ROW = QStringLiteral(":/qt/qml/Gillwick/Scenes/actors/GalleryFoodRow.qml");

struct ArenaFishSpec {
    const char* species;
    const char* name;
    double x, height; // game x, game height
    double hp;
    bool own, invulnerable, bot;
    double vx;
    double facing = 1;
};

// One fish per special state: the player's own, a hurt one, one with its shield, a biting shark.
const ArenaFishSpec ARENA_ROW[] = {
    {"clownfish", "Mercan", -330, 30, 100, true, false, false, 0},
    {"blue_tang", "Dory", -165, 55, 46, false, false, false, 0},
    {"goldfish", "Pırıl", 0, 25, 100, false, true, false, 0},
    {"anglerfish", "Fener", 140, 60, 22, false, false, true, 0},
    // Turned toward the row, so the camera sees into its open jaw.
    {"great_white", "Dişli", 390, 30, 100, false, false, true, 0, -1},
};

int fail(const QString& message) {
    std::fprintf(stderr, "[Gallery] %s\n", qPrintable(message));
    return 1;
}

int run_gallery(QGuiApplication& app, const QStringList& args) {
    const qsizetype flag = args.indexOf(QStringLiteral("--gallery"));
    if (flag < 0 || flag + 1 >= args.size() || args[flag + 1].startsWith(QLatin1String("--"))) {
        return fail(QStringLiteral("--gallery needs an output file name"));
    }
    const QString out_path = args[flag + 1];
    QSize size(1600, 1000);
    const qsizetype size_flag = args.indexOf(QStringLiteral("--size"));
    if (size_flag >= 0) {
        static const QRegularExpression re(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$"));
        const auto m =
            size_flag + 1 < args.size() ? re.match(args[size_flag + 1]) : QRegularExpressionMatch();
        if (!m.hasMatch()) {
            return fail(QStringLiteral("--size takes WxH, e.g. 1600x1000"));
        }
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }

    // The arena row's actors, fed like the match controller feeds them.
    std::vector<std::unique_ptr<Fish3D>> fish;
    QVariantList arena;
    for (const ArenaFishSpec& s : ARENA_ROW) {
        auto f = std::make_unique<Fish3D>();
        f->set_rng_seed(static_cast<std::uint64_t>(arena.size() + 11));
        f->update_appearance(QString::fromUtf8(s.species));
        f->is_local_player = s.own;
        Fish3D::SnapshotFields snap;
        snap.px = s.x;
        snap.py = 0;
        snap.pz = s.height;
        snap.vx = s.vx;
        snap.facing = s.facing;
        snap.name = QString::fromUtf8(s.name);
        snap.score = 120 + 35 * arena.size();
        snap.hp = s.hp;
        snap.max_hp = 100;
        snap.invulnerable = s.invulnerable;
        snap.bot = s.bot;
        f->update_state(snap);
        if (s.own) {
            f->set_local_movement(f->pos3d_game, {}, false, 90, 0);
        }
        arena.push_back(QVariant::fromValue(f.get()));
        fish.push_back(std::move(f));
    }
    Fish3D* biter = fish.back().get();

    QQuickView view;
    gw::prepare_qml_engine(*view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size);
    view.setInitialProperties(
        {{QStringLiteral("species"), GALLERY_ORDER},
         {QStringLiteral("arenaFish"), arena},
         {QStringLiteral("foodRowUrl"),
          QFile::exists(FOOD_ROW) ? QUrl(QStringLiteral("qrc") + FOOD_ROW) : QUrl()}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Gillwick/Scenes/actors/Gallery.qml")));
    if (view.status() != QQuickView::Ready || !view.rootObject()) {
        for (const auto& e : view.errors()) {
            std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        }
        return fail(QStringLiteral("the gallery layout did not load"));
    }
    if (!QFile::exists(FOOD_ROW)) {
        std::fprintf(stderr, "[Gallery] No food row layout in this build\n");
    }
    const QVector3D camera = view.rootObject()->property("arenaCamera").value<QVector3D>();

    int frame = 0;
    int result = -1;
    QObject::connect(&view, &QQuickWindow::afterAnimating, &view, [&] {
        // A fixed step keeps the picture the same from run to run.
        for (auto& f : fish) {
            f->set_camera_position(camera);
            f->process(1.0 / 60.0);
        }
        ++frame;
        if (frame == SETTLE_FRAMES) {
            biter->trigger_bite();
        }
        view.update();
    });
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        if (frame < SETTLE_FRAMES + BITE_PEAK_FRAMES || result >= 0) {
            return;
        }
        const QImage image = view.grabWindow();
        if (image.isNull() || !image.save(out_path)) {
            result = fail(QStringLiteral("could not write %1").arg(out_path));
        } else {
            QVariant probes;
            QMetaObject::invokeMethod(view.rootObject(), "probePoints",
                                      Q_RETURN_ARG(QVariant, probes));
            QJsonArray list = QJsonArray::fromVariantList(probes.toList());
            QFile side(out_path + QStringLiteral(".probes.json"));
            if (side.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                side.write(QJsonDocument(list).toJson());
            }
            std::fprintf(stderr, "[Gallery] Wrote %s (%dx%d)\n", qPrintable(out_path),
                         image.width(), image.height());
            result = 0;
        }
        QTimer::singleShot(0, &app, [&] { QGuiApplication::exit(result); });
    });

    view.show();
    const int code = QGuiApplication::exec();
    // Stop rendering, then tear the layout down while the engine and the actors still exist.
    view.hide();
    QCoreApplication::processEvents();
    view.rootObject()->setProperty("arenaFish", QVariantList());
    view.rootObject()->setProperty("species", QStringList());
    view.setSource(QUrl());
    return result >= 0 ? result : (code != 0 ? code : 1);
}

const gw::AppModeRegistration gallery_mode{
    {QStringLiteral("--gallery"), QStringLiteral("OUT.png [--size WxH]"),
     QStringLiteral("renders every fish species, arena-mode fish and the food creatures to a "
                    "PNG and exits"),
     run_gallery}};

} // namespace
