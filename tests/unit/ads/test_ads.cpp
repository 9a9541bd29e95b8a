/*
 * Checks how AdManager answers a reward request in its simulated, disabled and production modes.
 * Simulated ads run on a ManualScheduler, so their steps are checked at exact milliseconds, while
 * production requests go to a FakeNativePlugin that answers through the real event loop. Answers
 * collects what a requester receives, and g_log holds the info messages that some tests look for.
 * The plugin host is a process-wide singleton, so init() resets it along with the log before every
 * test.
 */
#include "ManualScheduler.h"
#include "ads/AdManager.h"
#include "ads/SimulatedAd.h"
#include "core/Storage.h"
#include "localization/LocalizationManager.h"
#include "platform/FakeNativePlugin.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace gw;

namespace {

QStringList g_log;

// From initTestCase() on this replaces the previous handler without passing anything along: info
// messages are kept, other types are dropped.
void capture(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtInfoMsg)
        g_log << msg;
}

// Answers received by one requester.
struct Answers {
    // A list rather than a flag, so that a missing answer and a double answer both show up in its
    // size.
    QList<bool> values;
    AdManager::RewardCallback callback() {
        // Captures this, so the Answers object must stay in place for as long as the callback can
        // still be called.
        return [this](bool granted) {
            values << granted;
        };
    }
};

AdSettings settings(AdMobMode mode) {
    AdSettings s;
    s.mode = mode;
    return s;
}

// Null for no ad as well as for several, so a non-null result proves that exactly one is open.
SimulatedAd* only_ad(const AdManager& ads) {
    const QList<QObject*> list = ads.simulated_ads();
    return list.size() == 1 ? qobject_cast<SimulatedAd*>(list.first()) : nullptr;
}

} // namespace

class TestAds : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_dir.isValid());
        Storage::set_data_dir(_dir.path());
        qInstallMessageHandler(capture);
    }
    // Runs before each test function and each data row. Tests register a plugin that lives on
    // their own stack, so the host's pointer must be cleared before the next one uses it.
    void init() {
        g_log.clear();
        NativePluginHost::instance().set_singleton(nullptr);
    }

    void simulated_ad_runs_its_steps_data() {
        QTest::addColumn<int>("cancel_at");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("answered_at");
        // The ad plays for 1500 ms and answers 250 ms later, at 1750. A cancel_at of -1 matches no
        // step of the walk, so nothing is cancelled.
        QTest::newRow("runs to the end") << -1 << true << 1750;
        QTest::newRow("cancel at 1.4 s") << 1400 << false << 1400;
        QTest::newRow("cancel after 1.5 s is not offered") << 1600 << true << 1750;
    }
    void simulated_ad_runs_its_steps() {
        QFETCH(int, cancel_at);
        QFETCH(bool, answer);
        QFETCH(int, answered_at);

        test::ManualScheduler clock;
        AdManager ads(NativePluginHost::instance(), _lang, settings(AdMobMode::TEST_ADS), &clock);
        Answers got;
        ads.show_rewarded_ad(nullptr, got.callback(), QStringLiteral("Title"));
        QPointer<SimulatedAd> ad = only_ad(ads);
        QVERIFY(ad);
        QCOMPARE(ad->title(), QStringLiteral("Title"));
        QCOMPARE(ad->progress(), 0.0);
        QCOMPARE(ad->time_left_text(), QStringLiteral("Time left: 2 s"));
        QVERIFY(ad->cancel_visible());

        // Walks the timeline, cancelling where the row says and checking each step on the way.
        for (int t : {749, 750, 1400, 1499, 1500, 1600, 1749, 1750, 5000}) {
            clock.advance_to(t);
            // The cancel comes after the clock has reached t and before the checks, so the 1400
            // row expects its false answer within that same step. At 1600 the cancel must change
            // nothing, and the answer is still true at 1750.
            if (t == cancel_at && ad)
                ad->cancel();
            // Also holds at 5000, long after the end, which shows that the answer is not repeated.
            QCOMPARE(got.values.size(), t >= answered_at ? 1 : 0);
            if (t >= answered_at) {
                QCOMPARE(got.values.first(), answer);
                QVERIFY(ads.simulated_ads().isEmpty());
                continue;
            }
            // Before the answer the ad must still exist and be open, even between 1500 and 1750
            // when it is already done. The steps 749/750 and 1499/1500 sit on both sides of a
            // change.
            QVERIFY(ad && ad->is_open());
            QCOMPARE(ad->time_left_text(),
                     t < 750 ? QStringLiteral("Time left: 2 s") : QStringLiteral("Time left: 1 s"));
            QCOMPARE(ad->cancel_visible(), t < 1500);
            QCOMPARE(ad->is_done(), t >= 1500);
            QCOMPARE(ad->description(), t >= 1500 ? QStringLiteral("✅ Ad watched!")
                                                  : _lang.t(QStringLiteral("ad_modal_desc")));
            // qFuzzyCompare() works relative to the size of its values and is unreliable near 0,
            // so 1.0 is added to both sides. At 750 ms this compares 1.5 with 1.5; past 1500 ms
            // the expected progress stays at 1.0.
            QVERIFY(qFuzzyCompare(ad->progress() + 1.0, std::min(1.0, t / 1500.0) + 1.0));
        }
    }

    void simulated_ad_falls_back_to_the_default_title() {
        test::ManualScheduler clock;
        AdManager ads(NativePluginHost::instance(), _lang, settings(AdMobMode::TEST_ADS), &clock);
        // Passes neither a callback nor a title.
        ads.show_rewarded_ad(nullptr, {});
        QVERIFY(only_ad(ads));
        QCOMPARE(only_ad(ads)->title(), QStringLiteral("🎬 Rewarded Ad (AdMob Soon)"));
    }

    void simulated_answer_is_dropped_when_the_requester_is_gone() {
        test::ManualScheduler clock;
        AdManager ads(NativePluginHost::instance(), _lang, settings(AdMobMode::TEST_ADS), &clock);
        Answers got;
        auto* owner = new QObject;
        ads.show_rewarded_ad(owner, got.callback());
        // The owner goes while the ad is running. At 2000 ms the ad is past its end and has to
        // close as usual, only without calling back.
        delete owner;
        clock.advance_to(2000);
        QVERIFY(got.values.isEmpty());
        QVERIFY(ads.simulated_ads().isEmpty());
    }

    void disabled_mode_grants_at_once_and_never_initialises() {
        FakeNativePlugin plugin;
        NativePluginHost::instance().set_singleton(&plugin);
        test::ManualScheduler clock;
        AdManager ads(NativePluginHost::instance(), _lang, settings(AdMobMode::DISABLED), &clock);
        QSignalSpy initialized(&ads, &AdManager::ads_initialized);
        ads.start();

        Answers got;
        ads.show_rewarded_ad(nullptr, got.callback());
        // Checked without moving the clock or running the event loop, so the grant has to come
        // from inside show_rewarded_ad().
        QCOMPARE(got.values, QList<bool>{true});
        QCOMPARE(initialized.count(), 0);
        QCOMPARE(plugin.calls, QStringList());
        QVERIFY(ads.simulated_ads().isEmpty());
        QVERIFY(g_log.contains(QStringLiteral("[AdManager] Ads disabled -> direct grant")));
    }

    void test_mode_initialises_the_plugin_but_simulates_every_ad() {
        FakeNativePlugin plugin;
        NativePluginHost::instance().set_singleton(&plugin);
        test::ManualScheduler clock;
        // Default settings, so this also pins test ads as the default mode.
        AdManager ads(NativePluginHost::instance(), _lang, AdSettings(), &clock);
        QCOMPARE(ads.current_mode(), AdMobMode::TEST_ADS);
        QSignalSpy initialized(&ads, &AdManager::ads_initialized);
        ads.start();
        QCOMPARE(initialized.count(), 1);
        // Comparing the whole list shows that start() made this single plugin call and no other.
        QCOMPARE(plugin.calls,
                 QStringList{QStringLiteral("initAdMob:ca-app-pub-3940256099942544/5224354917,"
                                            "ca-app-pub-3940256099942544/1033173712")});

        Answers got;
        ads.show_rewarded_ad(nullptr, got.callback());
        QVERIFY(only_ad(ads));
        QCOMPARE(plugin.count(u"showRewardedAd"), 0);
        clock.advance_to(1750);
        QCOMPARE(got.values, QList<bool>{true});
    }

    void start_without_plugin_still_announces() {
        test::ManualScheduler clock;
        AdManager ads(NativePluginHost::instance(), _lang, settings(AdMobMode::PRODUCTION), &clock);
        QSignalSpy initialized(&ads, &AdManager::ads_initialized);
        ads.start();
        // The signal must arrive during start() itself, since no event loop runs in between, and
        // it must come even though there is no plugin.
        QCOMPARE(initialized.count(), 1);
        QVERIFY(!ads.plugin_found());
        // Production without a plugin falls back to the simulated ad.
        ads.show_rewarded_ad(nullptr, {});
        QVERIFY(only_ad(ads));
    }

    void production_answers_only_the_latest_request_data() {
        QTest::addColumn<bool>("completes");
        QTest::newRow("completed") << true;
        QTest::newRow("failed") << false;
    }
    void production_answers_only_the_latest_request() {
        QFETCH(bool, completes);
        FakeNativePlugin plugin;
        plugin.ad_completes = completes;
        plugin.ad_failure_reason = QStringLiteral("no fill");
        NativePluginHost::instance().set_singleton(&plugin);
        AdManager ads(NativePluginHost::instance(), _lang, settings(AdMobMode::PRODUCTION));
        QSignalSpy done(&ads, &AdManager::rewarded_video_completed);
        QSignalSpy failed(&ads, &AdManager::rewarded_video_failed);

        Answers first, second;
        // Both requests reach the plugin, but the second takes over the pending answer. The first
        // requester hears nothing at all, not even a false.
        ads.show_rewarded_ad(nullptr, first.callback());
        ads.show_rewarded_ad(nullptr, second.callback());
        QCOMPARE(plugin.count(u"showRewardedAd"), 2);
        QVERIFY(ads.simulated_ads().isEmpty());
        // The fake answers each call once from the event loop.
        QTRY_COMPARE((completes ? done : failed).count(), 2);
        // One more round of events gives a surplus answer the chance to arrive before the lists
        // are checked.
        QCoreApplication::processEvents();
        QVERIFY(first.values.isEmpty());
        QCOMPARE(second.values, QList<bool>{completes});
        if (!completes)
            QVERIFY(g_log.contains(QStringLiteral("[AdManager] Rewarded ad failed: no fill")));
    }

    void production_drops_the_answer_of_a_gone_requester() {
        FakeNativePlugin plugin;
        NativePluginHost::instance().set_singleton(&plugin);
        AdManager ads(NativePluginHost::instance(), _lang, settings(AdMobMode::PRODUCTION));
        QSignalSpy done(&ads, &AdManager::rewarded_video_completed);
        Answers got;
        auto* owner = new QObject;
        ads.show_rewarded_ad(owner, got.callback());
        delete owner;
        // The manager's own signal still fires when the requester is gone, which makes it the
        // thing to wait for before checking that the callback stayed silent.
        QTRY_COMPARE(done.count(), 1);
        QVERIFY(got.values.isEmpty());
    }

    void late_plugin_is_bound_once() {
        test::ManualScheduler clock;
        AdManager ads(NativePluginHost::instance(), _lang, settings(AdMobMode::PRODUCTION), &clock);
        ads.start();
        QVERIFY(!ads.plugin_found());

        FakeNativePlugin plugin;
        NativePluginHost::instance().set_singleton(&plugin);
        // The plugin appears only after the first start(), so this second call has to find it. The
        // third one, made while a request is pending, must neither connect again nor send the
        // request twice.
        ads.start();
        QSignalSpy done(&ads, &AdManager::rewarded_video_completed);
        Answers got;
        ads.show_rewarded_ad(nullptr, got.callback());
        ads.start();
        QCOMPARE(plugin.count(u"showRewardedAd"), 1);
        QTRY_COMPARE(got.values, QList<bool>{true});
        // Lets a second signal from a doubled connection arrive before the count is taken.
        QCoreApplication::processEvents();
        // Bound at several steps, connected once: one plugin answer, one signal.
        QCOMPARE(done.count(), 1);
    }

    void interstitial_counts_matches_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("logs");
        QTest::addColumn<qint64>("counter");
        // Five calls show an ad on the 2nd and 4th, and the 5th leaves the counter at 1, as the
        // first match since the last ad. With ads disabled nothing is shown or counted.
        QTest::newRow("test ads") << int(AdMobMode::TEST_ADS) << 2 << qint64(1);
        QTest::newRow("disabled") << int(AdMobMode::DISABLED) << 0 << qint64(0);
    }
    void interstitial_counts_matches() {
        QFETCH(int, mode);
        QFETCH(int, logs);
        QFETCH(qint64, counter);
        AdManager ads(NativePluginHost::instance(), _lang, settings(AdMobMode(mode)));
        QList<int> logged_on;
        for (int call = 1; call <= 5; ++call) {
            // Emptied before each call, so a hit in the log belongs to this call alone.
            g_log.clear();
            ads.show_interstitial_ad();
            if (g_log.contains(QStringLiteral("[AdManager] Interstitial ad shown")))
                logged_on << call;
        }
        QCOMPARE(logged_on.size(), logs);
        if (logs)
            QCOMPARE(logged_on, (QList<int>{2, 4}));
        QCOMPARE(ads.matches_played_counter, counter);
    }

private:
    QTemporaryDir _dir;
    LocalizationManager _lang;
};

// No window is needed here, but the core application is, because the production tests wait on its
// event loop.
QTEST_GUILESS_MAIN(TestAds)
#include "test_ads.moc"
