// Feeds server frames through the decoder, the folding and NetworkManager's frame handling, the
// way the link does within one frame. One input holds several frames separated by 0x1E bytes.
// Besides crashes and sanitizer reports it checks that folding loses no events, that what a
// frame carries is bounded (fish, ranking, rooms, names), and that the client encoders always
// write JSON that reads back to the same text.
#include "core/Clock.h"
#include "network/FieldLimits.h"
#include "network/NetworkManager.h"
#include "network/RealtimeMessages.h"
#include "network/RoomInfo.h"
#include "network/TickFolder.h"
#include "platform/CredentialStore.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct World {
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<QTemporaryDir> data_dir;
    gw::MemoryCredentialStore credentials;
    gw::FakeClock clock;
    std::unique_ptr<gw::NetworkManager> manager;
    std::vector<gw::GameTick> emitted;
};

World* world = nullptr;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

size_t event_count(const gw::GameTick& t) {
    return t.events ? t.events->size() : 0;
}

// Characters as a reader counts them: a surrogate pair is one.
qsizetype chars(const QString& s) {
    return static_cast<qsizetype>(s.toStdU32String().size());
}

void check_bounded(const gw::GameTick& t) {
    check(t.fishes.size() <= gw::TickFolder::MAX_FISHES, "at most MAX_FISHES fish");
    check(t.leaderboard.size() <= gw::TickFolder::LEADERBOARD_TOP + 1, "a short ranking");
    for (const gw::FishSnapshot& f : t.fishes) {
        check(!f.name || chars(*f.name) <= gw::FieldLimits::NICKNAME_CHARS, "short fish names");
        check(chars(f.id) <= gw::FieldLimits::ID_CHARS, "short fish ids");
        check(!f.score || (*f.score >= 0 && *f.score <= gw::FieldLimits::MAX_COUNT),
              "scores that can be true");
    }
    for (const gw::LeaderboardEntry& e : t.leaderboard) {
        check(e.rank >= 1 && e.rank <= gw::FieldLimits::MAX_RANK, "ranks that can be true");
        check(chars(e.name) <= gw::FieldLimits::NICKNAME_CHARS, "short ranking names");
    }
}

void check_rooms(const QVariantList& rooms) {
    check(rooms.size() <= gw::RoomInfo::MAX_ROOMS, "at most MAX_ROOMS rooms");
    QSet<QString> ids;
    for (const QVariant& v : rooms) {
        const QString id = v.toMap().value(QStringLiteral("roomId")).toString();
        check(!id.isEmpty() && !ids.contains(id), "every room has its own id");
        ids.insert(id);
    }
}

void check_encoders(const QString& text) {
    const QByteArray frame = gw::wire::auth(text, text, text, text);
    const QJsonObject o = QJsonDocument::fromJson(frame).object();
    check(o.value(QLatin1StringView("nickname")).toString() == text, "auth nickname round trip");
    check(o.value(QLatin1StringView("action")).toString() == QLatin1StringView("auth"),
          "auth action");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    world = new World;
    world->app = std::make_unique<QCoreApplication>(*argc, *argv);
    world->data_dir = std::make_unique<QTemporaryDir>();
    qputenv("GILLWICK_DATA_DIR", world->data_dir->path().toUtf8());
    // Console lines of the handler would drown the fuzzer's own output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    world->manager = std::make_unique<gw::NetworkManager>(world->credentials, world->clock);
    QObject::connect(world->manager.get(), &gw::NetworkManager::game_tick_received,
                     [](const gw::GameTick& t) { world->emitted.push_back(t); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<QByteArrayView> frames;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= input.size(); ++i) {
        if (i == input.size() || input[i] == '\x1e') {
            frames.push_back(input.sliced(start, i - start));
            start = i + 1;
        }
    }

    // Folded as the manager does: each tick with the player id of the moment, so that the
    // player's own kills are kept alike.
    gw::TickFolder folder;
    size_t tick_count = 0;
    gw::GameTick single;
    size_t events = 0;
    for (const QByteArrayView frame : frames) {
        gw::ServerMessage m = gw::decode_server_message(frame);
        if (m.action == gw::ServerAction::RoomsList) {
            check_rooms(m.rooms);
        }
        if (m.action == gw::ServerAction::GameTick) {
            events += event_count(m.tick);
            if (++tick_count == 1) {
                single = m.tick;
                gw::TickFolder::bound(single, world->manager->player_id);
            }
            folder.add(std::move(m.tick), world->manager->player_id);
        }
        world->manager->handle_frame(frame);
    }
    const gw::GameTick folded = folder.take();
    check_bounded(folded);
    // Within the fresh window every event stays; a longer run keeps only what still matters.
    if (tick_count <= gw::TickFolder::FRESH_TICKS) {
        check(event_count(folded) == events, "folding kept every event");
    } else {
        check(event_count(folded) <= events, "folding made no events");
    }
    if (tick_count == 1) {
        check(folded == single, "a single tick passes unchanged");
    }

    world->emitted.clear();
    world->manager->finish_frame_ticks();
    check(world->emitted.size() == (tick_count > 0 ? 1u : 0u), "one emission per frame");
    if (tick_count > 0) {
        check(world->emitted.front() == folded, "the handler delivers the folded tick");
    }

    check_encoders(QString::fromUtf8(input.first(std::min<qsizetype>(input.size(), 256))));
    return 0;
}
