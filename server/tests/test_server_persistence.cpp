#include "server/Nickname.h"
#include "server/db/AccountStore.h"
#include "server/db/Database.h"
#include "server/db/DatabaseWriter.h"
#include "server/db/NotificationStore.h"

#include "core/Clock.h"

#include <QFile>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <thread>

using namespace gw;

namespace {

// The PostgreSQL the CI step started: its URL from the environment or the file the step
// writes. Either one means a server is expected, so a failure to connect fails the test.
struct PostgresTarget {
    QString url;
    bool required = false;
};

PostgresTarget postgres_target() {
    if (const QString env = qEnvironmentVariable("GILLWICK_TEST_PG_URL"); !env.isEmpty()) {
        return {env, true};
    }
    const QString tmp = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
    QFile file(tmp + QStringLiteral("/gillwick-test-postgres.url"));
    if (file.open(QIODevice::ReadOnly)) {
        return {QString::fromUtf8(file.readAll()).trimmed(), true};
    }
    return {QStringLiteral("postgresql://gillwick:gillwick@127.0.0.1:5432/gillwick_test"), false};
}

} // namespace

class TestServerPersistence : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    FakeClock _clock;
    std::unique_ptr<Database> _db;

    QString sqlite_path() const { return _dir.filePath(QStringLiteral("server.sqlite")); }

    // Opens the row's database with empty tables; leaves _db empty after a skip or failure.
    void open_fresh() {
        QFETCH(QString, url);
        QString error;
        _db = Database::open(url, sqlite_path(), &error);
        if (!_db) {
            const PostgresTarget pg = postgres_target();
            if (!url.isEmpty() && !pg.required) {
                QSKIP(qPrintable(QStringLiteral("No PostgreSQL server is reachable at %1 (run "
                                                ".ci/before-tests.d/30-postgres.sh): %2")
                                     .arg(pg.url.section(u'@', 1), error)));
            }
            QFAIL(qPrintable(error));
        }
        QSqlQuery q(_db->db());
        for (const char* table :
             {"accounts", "sessions", "fish_progress", "notifications", "push_tokens"}) {
            if (!q.exec(QStringLiteral("DELETE FROM ") + QLatin1StringView(table))) {
                _db.reset();
                QFAIL("Cannot empty the tables");
            }
        }
    }

    void engines() {
        QTest::addColumn<QString>("url");
        QTest::newRow("sqlite") << QString();
        QTest::newRow("postgresql") << postgres_target().url;
    }

private Q_SLOTS:
    void cleanup() { _db.reset(); }

    void guest_accounts_and_sessions_data() { engines(); }
    void guest_accounts_and_sessions() {
        open_fresh();
        if (!_db) {
            return;
        }
        AccountStore store(*_db, _clock);
        const auto a =
            store.create_guest(QStringLiteral("  Nemo\tthe\x01 great fish of the reef  "));
        const auto b = store.create_guest(QString());
        QVERIFY(a && b);
        QCOMPARE(a->account.nickname, QStringLiteral("Nemothe great fish of th"));
        QVERIFY(b->account.nickname.startsWith(QStringLiteral("Balik_")));
        // A fish emoji is two UTF-16 units and one character: 23 letters and one fit, 24 and
        // one lose the emoji whole, never half of it.
        const QString emoji = QStringLiteral("\U0001F41F");
        QCOMPARE(nickname::clean(QString(23, u'a') + emoji), QString(23, u'a') + emoji);
        QCOMPARE(nickname::clean(QString(24, u'a') + emoji), QString(24, u'a'));
        QCOMPARE(a->account.user_id.size(), 36);
        QCOMPARE(a->account.user_id.count(u'-'), 4);
        QCOMPARE(a->account.player_id, AccountDirectory::player_id_for_user(a->account.user_id));
        QCOMPARE(a->token.size(), 64);
        QVERIFY(a->token != b->token);

        QCOMPARE(store.user_for_token(a->token), a->account.user_id);
        QCOMPARE(store.user_for_token(a->token.toUpper()), std::nullopt);
        QCOMPARE(store.user_for_token(QString()), std::nullopt);
        QVERIFY(store.has_sessions(a->account.user_id));
        QVERIFY(store.player_id_owned(a->account.player_id));
        QVERIFY(!store.player_id_owned(QStringLiteral("p_0000000000")));

        // Only the digest is kept.
        QSqlQuery q(_db->db());
        QVERIFY(q.exec(QStringLiteral("SELECT token_hash FROM sessions")));
        while (q.next()) {
            QVERIFY(q.value(0).toString() != a->token && q.value(0).toString() != b->token);
        }
    }

    void progress_clamps_and_keeps_the_best_data() { engines(); }
    void progress_clamps_and_keeps_the_best() {
        open_fresh();
        if (!_db) {
            return;
        }
        AccountStore store(*_db, _clock);
        const QString id = store.create_guest(QStringLiteral("Dory"))->account.user_id;

        auto r = store.add_progress(id, 130, 3, 400, true);
        QVERIFY(r);
        QCOMPARE(r->experience, 41);
        QCOMPARE(r->total_fish_eaten, 3);
        QCOMPARE(r->highest_score, 400);
        QCOMPARE(r->matches_played, 1);

        // Out-of-range gains are held to their bounds; a lower best score changes nothing.
        r = store.add_progress(id, -50, 900, 100, false);
        QCOMPARE(r->experience, 41 + 6000);
        QCOMPARE(r->total_fish_eaten, 503);
        QCOMPARE(r->highest_score, 400);
        QCOMPARE(r->matches_played, 1);
        r = store.add_progress(id, 10'000'000, 0, 5000, true);
        QCOMPARE(r->experience, 6041 + 4000);
        QCOMPARE(r->highest_score, 5000);
        QCOMPARE(r->level(), 9);
        QCOMPARE(store.profile(id)->level, 9);

        QCOMPARE(store.add_progress(QStringLiteral("no-such-user"), 10, 1, 1, true), std::nullopt);
    }

    void google_accounts_are_found_by_subject_data() { engines(); }
    void google_accounts_are_found_by_subject() {
        open_fresh();
        if (!_db) {
            return;
        }
        AccountStore store(*_db, _clock);
        const auto first = store.sign_in_google(QStringLiteral("sub-1"),
                                                QStringLiteral("kid@example.org"), QString());
        QVERIFY(first);
        QCOMPARE(first->account.nickname, QStringLiteral("kid"));
        QCOMPARE(first->account.auth_provider, QStringLiteral("google"));
        QVERIFY(store.set_nickname(first->account.user_id, QStringLiteral("Finn")));

        const auto again = store.sign_in_google(
            QStringLiteral("sub-1"), QStringLiteral("new@example.org"), QStringLiteral("Ignored"));
        QVERIFY(again);
        QCOMPARE(again->account.user_id, first->account.user_id);
        QCOMPARE(again->account.nickname, QStringLiteral("Finn"));
        QCOMPARE(again->account.email, QStringLiteral("new@example.org"));
        // Each device keeps its own session.
        QVERIFY(again->token != first->token);
        QCOMPARE(store.user_for_token(first->token), first->account.user_id);

        QVERIFY(
            store.sign_in_google(QStringLiteral("sub-2"), QString(), QString())->account.user_id !=
            first->account.user_id);
        QCOMPARE(store.sign_in_google(QString(), QString(), QString()), std::nullopt);
    }

    void fish_state_round_trips_data() { engines(); }
    void fish_state_round_trips() {
        open_fresh();
        if (!_db) {
            return;
        }
        AccountStore store(*_db, _clock);
        const QString id = store.create_guest(QStringLiteral("Dory"))->account.user_id;
        QVERIFY(store.fish_progress(id).isEmpty());
        QVERIFY(store.save_fish_progress(id, QStringLiteral("goldfish"), {3, 0}));
        QVERIFY(store.save_fish_progress(id, QStringLiteral("goldfish"), {0, 1'800'604'800}));
        QVERIFY(store.save_fish_progress(id, QStringLiteral("tiger_shark"), {5, 0}));
        const auto p = store.fish_progress(id);
        QCOMPARE(p.size(), 2);
        QCOMPARE(p.value(QStringLiteral("goldfish")).unlock_expires_at, 1'800'604'800);
        QCOMPARE(p.value(QStringLiteral("goldfish")).ads_watched, 0);
        QCOMPARE(p.value(QStringLiteral("tiger_shark")).ads_watched, 5);
        QVERIFY(store.set_active_fish(id, QStringLiteral("goldfish")));
        QCOMPARE(store.find(id)->active_fish_id, QStringLiteral("goldfish"));
        QVERIFY(!store.set_active_fish(QStringLiteral("nobody"), QStringLiteral("goldfish")));
    }

    void ads_count_to_a_week_unlock_data() { engines(); }
    void ads_count_to_a_week_unlock() {
        open_fresh();
        if (!_db) {
            return;
        }
        // A second connection stands for a second server process on the same database.
        QFETCH(QString, url);
        QString error;
        const auto second_db = Database::open(url, sqlite_path(), &error);
        QVERIFY2(second_db, qPrintable(error));
        AccountStore one(*_db, _clock);
        AccountStore two(*second_db, _clock);
        const QString id = one.create_guest(QStringLiteral("Dory"))->account.user_id;
        const qint64 now = _clock.unix_seconds();
        const QString fish = QStringLiteral("goldfish");

        for (int i = 1; i <= 6; ++i) {
            const auto p = (i % 2 ? one : two).count_ad(id, fish, 7, now, 604800);
            QVERIFY(p);
            QCOMPARE(p->ads_watched, i);
            QCOMPARE(p->unlock_expires_at, 0);
        }
        auto p = two.count_ad(id, fish, 7, now, 604800);
        QCOMPARE(p->ads_watched, 0);
        QCOMPARE(p->unlock_expires_at, now + 604800);
        // While the week runs, nothing more counts.
        p = one.count_ad(id, fish, 7, now + 10, 604800);
        QCOMPARE(p->ads_watched, 0);
        QCOMPARE(p->unlock_expires_at, now + 604800);
        // After it, the count starts over.
        p = one.count_ad(id, fish, 7, now + 604800, 604800);
        QCOMPARE(p->ads_watched, 1);
        QCOMPARE(p->unlock_expires_at, 0);
    }

    void notifications_newest_first_data() { engines(); }
    void notifications_newest_first() {
        open_fresh();
        if (!_db) {
            return;
        }
        NotificationStore notes(*_db, _clock);
        QVERIFY(notes.seed_welcome());
        QVERIFY(notes.seed_welcome());
        QCOMPARE(notes.latest(15).size(), 1);
        QVERIFY(notes.add({{"titleEn", "First"}}));
        QVERIFY(notes.add({{"titleTr", "İkinci"}, {"roomId", "reef_1"}}));
        QCOMPARE(notes.add({{"messageEn", "no title"}}), std::nullopt);

        const QJsonArray all = notes.latest(15);
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].toObject()["titleTr"].toString(), QStringLiteral("İkinci"));
        QCOMPARE(all[0].toObject()["roomId"].toString(), QStringLiteral("reef_1"));
        QCOMPARE(all[1].toObject()["titleEn"].toString(), QStringLiteral("First"));
        QCOMPARE(all[2].toObject()["id"].toString(), QStringLiteral("welcome"));
        QCOMPARE(notes.latest(1).size(), 1);
        QCOMPARE(notes.latest(0).size(), 1);

        QVERIFY(notes.save_push_token(QStringLiteral("p_abc"), QStringLiteral("tok")));
        QVERIFY(notes.save_push_token(QStringLiteral("p_abc"), QStringLiteral("tok")));
        QVERIFY(!notes.save_push_token(QStringLiteral("p_abc"), QString()));
    }

    // Quotes and SQL text in values are data, never statements.
    void values_never_become_sql_data() { engines(); }
    void values_never_become_sql() {
        open_fresh();
        if (!_db) {
            return;
        }
        AccountStore store(*_db, _clock);
        const QString evil = QStringLiteral("x'); DROP TABLE accounts; --");
        const auto a = store.create_guest(evil);
        QVERIFY(a);
        QCOMPARE(store.find(a->account.user_id)->nickname, evil.left(24));
        QCOMPARE(store.find(QStringLiteral("' OR '1'='1")), std::nullopt);
        QCOMPARE(store.user_for_token(QStringLiteral("' OR '1'='1")), std::nullopt);
    }

    void data_survives_reopening_data() { engines(); }
    void data_survives_reopening() {
        open_fresh();
        if (!_db) {
            return;
        }
        QString user;
        QString token;
        {
            AccountStore store(*_db, _clock);
            const auto a = store.create_guest(QStringLiteral("Keeper"));
            user = a->account.user_id;
            token = a->token;
            QVERIFY(store.add_progress(user, 0, 1, 0, false));
        }
        _db.reset();
        QFETCH(QString, url);
        QString error;
        _db = Database::open(url, sqlite_path(), &error);
        QVERIFY2(_db, qPrintable(error));
        AccountStore store(*_db, _clock);
        QCOMPARE(store.user_for_token(token), user);
        QCOMPARE(store.find(user)->experience, 12);
    }

    // Closing the writer while jobs wait their turn: they run first, with the writer's stores,
    // and the stores close after them on the writer's thread.
    void closing_writer_runs_queued_jobs_first() {
        QString error;
        _db = Database::open({}, sqlite_path(), &error);
        QVERIFY2(_db, qPrintable(error));
        auto writer = DatabaseWriter::open(*_db, _clock, &error);
        QVERIFY2(writer, qPrintable(error));
        QSemaphore busy;
        auto first = writer->run([&busy](AccountStore&, NotificationStore&) {
            busy.acquire();
            return true;
        });
        auto second = writer->run([](AccountStore& accounts, NotificationStore&) {
            return !accounts.find(QStringLiteral("nobody")).has_value();
        });
        // Frees the first job only once the writer is closing, so the second is still queued.
        std::thread release([&busy] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            busy.release();
        });
        writer.reset();
        release.join();
        QVERIFY(first.isFinished() && first.result());
        QVERIFY(second.isFinished() && second.result());
    }

    void bad_urls_are_refused() {
        QString error;
        QVERIFY(!Database::open(QStringLiteral("mysql://a@b/c"), sqlite_path(), &error));
        QVERIFY(error.contains(QStringLiteral("postgresql://")));
        QVERIFY(!Database::open(QStringLiteral("postgresql://host-only"), sqlite_path(), &error));
    }
};

QTEST_GUILESS_MAIN(TestServerPersistence)
#include "test_server_persistence.moc"
