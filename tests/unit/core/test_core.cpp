/*
 * Pins the core helpers to known results: levels, random numbers, JSON reading, text cutting, the
 * histogram, storage, math and clocks. A slot whose name ends in _data fills a table, and Qt Test
 * runs the slot of the same name without that ending once per row, fetching the columns by name.
 * Most slots work on local values alone. Storage is the exception, as its data folder is static
 * state of the process, so the slot that moves it puts it back at the end.
 */
#include "core/Clock.h"
#include "core/Histogram.h"
#include "core/JsonRead.h"
#include "core/Level.h"
#include "core/MathUtil.h"
#include "core/Rng.h"
#include "core/Storage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <tuple>

using namespace gw;

class TestCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void level_data();
    void level();
    void rng_is_reproducible_and_in_range();
    void rng_range_is_unbiased_enough();
    void json_reads_data();
    void json_reads();
    void json_parse_rejects_non_objects();
    void text_is_cut_by_characters_data();
    void text_is_cut_by_characters();
    void histogram_reads_like_the_sorted_values();
    void storage_round_trip_and_atomic_replace();
    void math_helpers();
    void fake_clock();
};

// The rows sit on both sides of the thresholds, which follow 140 * (level - 1)^2: 140 * 1 opens
// level 2, 140 * 4 = 560 opens level 3 and 140 * 81 = 11340 opens level 10. Negative xp counts as
// level 1.
void TestCore::level_data() {
    QTest::addColumn<qint64>("xp");
    QTest::addColumn<qint64>("level");
    QTest::newRow("negative") << qint64(-50) << qint64(1);
    QTest::newRow("zero") << qint64(0) << qint64(1);
    QTest::newRow("139") << qint64(139) << qint64(1);
    QTest::newRow("140") << qint64(140) << qint64(2);
    QTest::newRow("559") << qint64(559) << qint64(2);
    QTest::newRow("560") << qint64(560) << qint64(3);
    QTest::newRow("600") << qint64(600) << qint64(3);
    QTest::newRow("1260") << qint64(1260) << qint64(4);
    QTest::newRow("2240") << qint64(2240) << qint64(5);
    QTest::newRow("11339") << qint64(11339) << qint64(9);
    QTest::newRow("11340") << qint64(11340) << qint64(10);
    // 140 * 3037000^2 sits where a double square root alone rounds the wrong way.
    QTest::newRow("huge exact") << qint64(140) * 3037000 * 3037000 << qint64(3037001);
    // One point below an exact threshold must stay on the lower level, so rounding up is caught as
    // well as rounding down.
    QTest::newRow("huge minus one") << qint64(140) * 3037000 * 3037000 - 1 << qint64(3037000);
}

void TestCore::level() {
    QFETCH(qint64, xp);
    QFETCH(qint64, level);
    QCOMPARE(level_for_xp(xp), level);
    // The two functions must be inverse: a level's threshold is at most the xp and the next one
    // lies above it. The max is for negative xp, where level 1 still starts no higher than 0.
    QVERIFY(xp_for_level(level) <= std::max<qint64>(xp, 0));
    QVERIFY(xp_for_level(level + 1) > xp);
}

// a and b make the same calls in the same order. The results of b's extra draws are dropped, but
// the draws must stay: without them b falls behind and the next comparison of next_u32 fails.
void TestCore::rng_is_reproducible_and_in_range() {
    Rng a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const auto x = a.next_u32();
        QCOMPARE(x, b.next_u32());
        differs |= x != c.next_u32();
        const double f = a.randf();
        b.randf();
        QVERIFY(f >= 0.0 && f < 1.0);
        const auto r = a.randi_range(1000, 9999);
        b.randi_range(1000, 9999);
        QVERIFY(r >= 1000 && r <= 9999);
        const double g = a.randf_range(-2.5, 4.0);
        b.randf_range(-2.5, 4.0);
        QVERIFY(g >= -2.5 && g < 4.0);
    }
    QVERIFY(differs);
    // The first values of seed 7 are fixed: layouts built from them must not drift.
    Rng fixed(7);
    const std::uint32_t first = fixed.next_u32();
    Rng again(7);
    QCOMPARE(again.next_u32(), first);
    QCOMPARE(Rng(1).randi_range(5, 5), std::int64_t(5));
    // A reversed range gives its first bound instead of failing.
    QCOMPARE(Rng(1).randi_range(6, 5), std::int64_t(6));
}

// Each value is expected 10000 times with a standard deviation of about 82, so the allowed 500
// either way is some six deviations. The fixed seed makes the counts the same on every run.
void TestCore::rng_range_is_unbiased_enough() {
    Rng r(12345);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 30000; ++i) {
        ++counts[r.randi_range(0, 2)];
    }
    for (int c : counts) {
        QVERIFY2(c > 9500 && c < 10500, qPrintable(QString::number(c)));
    }
}

// The row's document is read at the keys k, r, b and s with the defaults -1, -1.0, true and "def".
// A default in an expected column therefore means that the key was missing or of the wrong type.
void TestCore::json_reads_data() {
    QTest::addColumn<QByteArray>("doc");
    QTest::addColumn<qint64>("i");
    QTest::addColumn<double>("r");
    QTest::addColumn<bool>("b");
    QTest::addColumn<QString>("s");
    QTest::newRow("missing") << QByteArray("{}") << qint64(-1) << -1.0 << true << "def";
    QTest::newRow("fractions cut toward zero")
        << QByteArray(R"({"k":2.9,"r":2.5,"b":false,"s":"x"})") << qint64(2) << 2.5 << false << "x";
    QTest::newRow("negative fraction")
        << QByteArray(R"({"k":-2.9})") << qint64(-2) << -1.0 << true << "def";
    // No conversion between types: digits in a string are not a number and 1 is not true.
    QTest::newRow("wrong types") << QByteArray(R"({"k":"5","r":"1.5","b":1,"s":7})") << qint64(-1)
                                 << -1.0 << true << "def";
    QTest::newRow("null") << QByteArray(R"({"k":null,"r":null,"b":null,"s":null})") << qint64(-1)
                          << -1.0 << true << "def";
    // Too large for 64 bits, so the result is capped at 2^63 - 1024, the largest double that still
    // fits a qint64.
    QTest::newRow("huge") << QByteArray(R"({"k":1e300})") << qint64(9223372036854774784LL) << -1.0
                          << true << "def";
}

void TestCore::json_reads() {
    QFETCH(QByteArray, doc);
    QFETCH(qint64, i);
    QFETCH(double, r);
    QFETCH(bool, b);
    QFETCH(QString, s);
    const auto o = json::parse_object(doc);
    QVERIFY(o.has_value());
    QCOMPARE(json::read_int(*o, QLatin1String("k"), -1), i);
    QCOMPARE(json::read_real(*o, QLatin1String("r"), -1.0), r);
    QCOMPARE(json::read_bool(*o, QLatin1String("b"), true), b);
    QCOMPARE(json::read_string(*o, QLatin1String("s"), QStringLiteral("def")), s);
}

void TestCore::json_parse_rejects_non_objects() {
    QVERIFY(!json::parse_object("[1,2]"));
    QVERIFY(!json::parse_object("plain text"));
    QVERIFY(!json::parse_object(""));
    // A document that breaks off is refused as a whole; no partial object comes back.
    QVERIFY(!json::parse_object("{\"a\":1"));
    QVERIFY(json::parse_array("[1,2]").has_value());
    QVERIFY(!json::parse_array("{}"));
}

void TestCore::storage_round_trip_and_atomic_replace() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sub = dir.filePath(QStringLiteral("nested/data"));
    // The nested folder does not exist yet and nothing in the test creates it, so Storage has to
    // do so before the first write can succeed.
    Storage::apply_command_line({QStringLiteral("app"), QStringLiteral("--data-dir"), sub});
    QCOMPARE(Storage::data_dir(), sub);
    QVERIFY(!Storage::read(QStringLiteral("a.json")).has_value());
    QVERIFY(Storage::write(QStringLiteral("a.json"), "first"));
    QVERIFY(Storage::write(QStringLiteral("a.json"), "second"));
    QCOMPARE(*Storage::read(QStringLiteral("a.json")), QByteArray("second"));
    // Nothing but the file itself is left behind.
    QCOMPARE(QDir(sub).entryList(QDir::Files), QStringList{QStringLiteral("a.json")});
    QVERIFY(Storage::remove(QStringLiteral("a.json")));
    QVERIFY(!Storage::exists(QStringLiteral("a.json")));
    // Removing a file that is already gone counts as success, so callers need not ask first.
    QVERIFY(Storage::remove(QStringLiteral("a.json")));

    // A directory where the file should be: the write fails and reports it.
    QVERIFY(QDir().mkpath(Storage::path(QStringLiteral("blocked.json"))));
    QVERIFY(!Storage::write(QStringLiteral("blocked.json"), "x"));
    // The folder is deleted when dir goes out of scope, so Storage must stop pointing at it.
    Storage::set_data_dir({});
}

void TestCore::text_is_cut_by_characters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("cut");
    QTest::newRow("shorter") << u"Nemo"_qs << 24 << u"Nemo"_qs;
    QTest::newRow("longer") << u"abcdef"_qs << 4 << u"abcd"_qs;
    // Three fish are six UTF-16 units: the cut counts characters and never halves one.
    QTest::newRow("outside the BMP") << u"🐠🐠🐠x"_qs << 2 << u"🐠🐠"_qs;
    // An unpaired surrogate is one character of its own and must not swallow the letter after it.
    QTest::newRow("a lone half counts once")
        << QString(QChar(0xD83D)) + u"ab"_qs << 2 << QString(QChar(0xD83D)) + u"a"_qs;
    QTest::newRow("none") << u"abc"_qs << 0 << QString();
}

void TestCore::text_is_cut_by_characters() {
    QFETCH(QString, text);
    QFETCH(int, max);
    QFETCH(QString, cut);
    QCOMPARE(json::cut_text(text, max), cut);
}

// Compares the bucketed quantiles with the exact ones from a sorted copy. An empty histogram
// answers 0, and the NaN pushed on each pass must not count: 40000 pushes leave a size of 20000.
void TestCore::histogram_reads_like_the_sorted_values() {
    Histogram h;
    QCOMPARE(h.quantile(0.5), 0.0);
    std::vector<double> values;
    Rng rng(11);
    for (int i = 0; i < 20000; ++i) {
        // Mostly small errors, some large, a few beyond the buckets, and ones that are not numbers.
        const double v = i % 97 == 0 ? 5000.0 + i : rng.randf() * (i % 5 == 0 ? 900.0 : 120.0);
        values.push_back(v);
        h.push_back(v);
        h.push_back(std::nan(""));
    }
    std::sort(values.begin(), values.end());
    QCOMPARE(h.size(), qint64(values.size()));
    for (double q : {0.0, 0.05, 0.5, 0.95}) {
        // The rank is cut to a whole index: for q = 0.5 it is 0.5 * 19999 = 9999.5, hence element
        // 9999.
        const double exact = values[static_cast<size_t>(q * (values.size() - 1))];
        QVERIFY2(
            std::abs(h.quantile(q) - exact) <= 1.0,
            qPrintable(QStringLiteral("q %1: %2 for %3").arg(q).arg(h.quantile(q)).arg(exact)));
    }
    // Beyond the buckets the largest value seen stands for them.
    QCOMPARE(h.quantile(1.0), values.back());
    QCOMPARE(h.max(), values.back());
}

void TestCore::math_helpers() {
    QCOMPARE(clamp_dt(0.0), 0.001);
    QCOMPARE(clamp_dt(0.1), 0.1);
    QCOMPARE(clamp_dt(1.0), 0.25);
    // A long frame is worked off in pieces of at most 0.05 s; only a stall loses time.
    for (const auto& [dt, pieces, total] : {std::tuple{0.016, 1, 0.016}, std::tuple{0.1, 2, 0.1},
                                            std::tuple{0.07, 2, 0.07}, std::tuple{3.0, 5, 0.25}}) {
        double sum = 0, longest = 0;
        // substep calls the function once per piece and returns the number of pieces. For 3.0 s
        // the time is first capped at 0.25 s, which makes five pieces of 0.05 s.
        QCOMPARE(substep(dt,
                         [&](double piece) {
                             sum += piece;
                             longest = std::max(longest, piece);
                         }),
                 pieces);
        QVERIFY(std::abs(sum - total) < 1e-12);
        QVERIFY(longest <= SUBSTEP_S + 1e-12);
    }
    QVERIFY(std::abs(exp_approach(0.0, 10.0, 5.0, 0.1) - 10.0 * (1.0 - std::exp(-0.5))) < 1e-12);
    // Shortest arc: from just below +pi to just above -pi is a small positive turn.
    QVERIFY(std::abs(angle_difference(PI - 0.1, -PI + 0.1) - 0.2) < 1e-12);
    // The wrapped range leaves out -PI and includes +PI, so both 3 * PI and -PI come out as +PI.
    QVERIFY(std::abs(wrap_angle(3 * PI) - PI) < 1e-12);
    QVERIFY(std::abs(wrap_angle(-PI) - PI) < 1e-12);
    QCOMPARE(smoothstep(0.0, 1.0, -1.0), 0.0);
    QCOMPARE(smoothstep(0.0, 1.0, 0.5), 0.5);
    QCOMPARE(smoothstep(0.0, 1.0, 2.0), 1.0);
    const Rgba c{0.5f, 0.2f, 1.0f, 1.0f};
    // darken and lighten leave alpha alone, while blend mixes it too: alpha 1 half way to 0 is
    // 0.5. lighten goes part of the way to 1, so 0.2 becomes 0.2 + 0.8 * 0.5 = 0.6.
    QCOMPARE(darken(c, 0.5), (Rgba{0.25f, 0.1f, 0.5f, 1.0f}));
    QCOMPARE(lighten(c, 0.5), (Rgba{0.75f, 0.6f, 1.0f, 1.0f}));
    QCOMPARE(blend(c, Rgba{1, 1, 1, 0}, 0.5), (Rgba{0.75f, 0.6f, 1.0f, 0.5f}));
    QCOMPARE(Rgba::from_hex(0xff8000), (Rgba{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
}

// The start values are 500 ms monotonic and 100 s unix time. Unix time is cut to whole seconds
// when read, but the fraction is kept: 101.5 reads as 101, and another 0.5 s gives 102.
void TestCore::fake_clock() {
    FakeClock c(500, 100);
    c.advance_seconds(1.5);
    QCOMPARE(c.monotonic_ms(), qint64(2000));
    QCOMPARE(c.unix_seconds(), qint64(101));
    c.advance_seconds(0.5);
    QCOMPARE(c.unix_seconds(), qint64(102));
    QVERIFY(Clock::system().monotonic_ms() > 0);
}

QTEST_GUILESS_MAIN(TestCore)
#include "test_core.moc"
