/*
 * Checks the English and Turkish text tables, the filling of their placeholders, and the service
 * that picks a language and remembers it in a file. The table and template tests call the static
 * functions directly, while the others go through a LocalizationManager, which reads its file when
 * constructed and writes it when the language changes. Because of that file, init() points Storage
 * at a fresh temporary directory and cleanup() takes it away again, so no test sees a language
 * stored by another. Slots ending in _data supply the rows for the slot of the same name.
 */
#include "core/Storage.h"
#include "localization/LocalizationManager.h"
#include "localization/StringTables.h"
#include "localization/TemplateFormat.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

using namespace gw;

namespace {

// Taken from the manager's own constant, so the tests plant and inspect the same file that the
// manager loads and saves.
const QString LANG_FILE = QString::fromLatin1(LocalizationManager::LANG_FILE);

// Table entries hold plain char pointers, and their text goes beyond Latin-1 (Turkish letters,
// emoji), so the bytes have to be read as UTF-8.
QString utf8(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

class TestLocalization : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this pair around every test function and, for data-driven tests, around every
    // single row, so each row starts without a language file.
    void init();
    void cleanup();

    void tables_are_twins();
    void quoted_texts_data();
    void quoted_texts();
    void format_data();
    void format();
    void lookup_fills_and_falls_back_data();
    void lookup_fills_and_falls_back();
    void language_file_on_start_data();
    void language_file_on_start();
    void set_language_writes_and_signals();
    void toggle_emits_once_per_change();
    void unwritable_file_still_switches();
    void fish_texts_data();
    void fish_texts();
    void room_names_data();
    void room_names();

private:
    // Owned by the test object from init() to cleanup() and null in between. It is a pointer
    // because QTemporaryDir removes its folder on destruction, which has to happen once per test
    // and not once per class.
    QTemporaryDir* _dir = nullptr;
};

void TestLocalization::init() {
    _dir = new QTemporaryDir();
    // QVERIFY returns on failure, so Storage is not pointed at a folder that could not be created,
    // and Qt Test then skips the test body.
    QVERIFY(_dir->isValid());
    Storage::set_data_dir(_dir->path());
}

void TestLocalization::cleanup() {
    // The path is replaced before the folder is deleted, so Storage does not keep the path of a
    // directory that is gone.
    Storage::set_data_dir({});
    delete _dir;
    _dir = nullptr;
}

// Walks both tables by index, so it demands the same keys in the same order, not merely the same
// set of keys.
void TestLocalization::tables_are_twins() {
    const auto en = StringTables::entries(QStringLiteral("en"));
    const auto tr = StringTables::entries(QStringLiteral("tr"));
    // The game's own keys come on top of the original 173: the rooms search's no-match hint, the
    // graphics button's five, and the entry screens' and the lobby's block (server state, failed
    // joins, the grown-up check, logging out, a refused sign-in, a room's code) with the match's
    // own texts.
    QCOMPARE(en.size(), std::size_t(210));
    // Has to hold before the loop, which indexes tr with positions taken from en; QCOMPARE leaves
    // the function when the sizes differ.
    QCOMPARE(tr.size(), en.size());
    QSet<QString> seen;
    for (std::size_t i = 0; i < en.size(); ++i) {
        const QString key = utf8(en[i].key);
        // A key listed twice would make one of its texts unreachable or ambiguous, so a repeat
        // fails and the key is printed.
        QVERIFY2(!seen.contains(key), qPrintable(key));
        seen.insert(key);
        QCOMPARE(utf8(tr[i].key), key);
        const QString e = utf8(en[i].text);
        const QString t = utf8(tr[i].text);
        QVERIFY2(!e.isEmpty() && !t.isEmpty(), qPrintable(key));
        // The lists are compared in order because arguments are filled by position. A translation
        // that swapped "%d" and "%s" would have the same number of placeholders but put the values
        // in the wrong places.
        const QStringList ph = TemplateFormat::placeholders(e);
        QVERIFY2(ph == TemplateFormat::placeholders(t), qPrintable(key));
        QVERIFY2(e.count(QLatin1Char('\n')) == t.count(QLatin1Char('\n')), qPrintable(key));
        // U+FE0F is the variation selector that asks for the emoji form of the character before
        // it. It is invisible in an editor, so losing it in one language is easy to miss.
        QVERIFY2(e.count(QChar(0xFE0F)) == t.count(QChar(0xFE0F)), qPrintable(key));
        // Every '%' belongs to a placeholder, so no template shows a stray percent sign.
        QVERIFY2(e.count(QLatin1Char('%')) == ph.size(), qPrintable(key));
        QVERIFY2(t.count(QLatin1Char('%')) == ph.size(), qPrintable(key));
    }
    // Covers rank_0 to rank_7, both ends included. A gap would not crash anything but show the
    // bare key on screen, as the unknown-key rows further down demonstrate.
    for (int r = 0; r <= 7; ++r) {
        QVERIFY(seen.contains(QStringLiteral("rank_%1").arg(r)));
    }
    // The argument lists callers build rely on these exact sequences.
    const QStringList growth{"%.2f", "%d", "%d", "%s"};
    // Looking at Turkish alone is enough, since the loop above has already shown that both
    // languages share each sequence.
    QCOMPARE(TemplateFormat::placeholders(StringTables::lookup("tr", "hud_growth")), growth);
    QCOMPARE(TemplateFormat::placeholders(StringTables::lookup("tr", "msg_ad_progress")),
             QStringList({"%d", "%d", "%d"}));
    QCOMPARE(TemplateFormat::placeholders(StringTables::lookup("tr", "respawn_wait")),
             QStringList({"%.1f"}));
}

// Exact texts, compared code point by code point. Placeholders appear unfilled here because the
// lookup returns the raw template.
void TestLocalization::quoted_texts_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("auth btn en") << "en"
                                 << "lang_btn_auth" << utf8("EN | Türkçe");
    QTest::newRow("auth btn tr") << "tr"
                                 << "lang_btn_auth" << utf8("TR | English");
    QTest::newRow("pause btn tr") << "tr"
                                  << "lang_btn_pause" << utf8("Dil: Türkçe");
    QTest::newRow("lobby btn tr") << "tr"
                                  << "lang_btn_lobby"
                                  << "TR / EN";
    QTest::newRow("locked hint tr")
        << "tr"
        << "auth_locked_hint"
        << utf8("🔒 Seviye %d'de veya Lobideki Market'te (%d Reklam = 1 Hafta) açılır!");
    QTest::newRow("expiry tr") << "tr"
                               << "expiry_temp"
                               << utf8(
                                      "⏱️ Kalan: %d Gün %d Saat (Bitince Palyaço'ya döner)");
    QTest::newRow("controls en")
        << "en"
        << "hud_controls"
        << utf8("WASD: Swim  •  Mouse: Look  •  Space/Click: Boost  •  E/Q: Up/Down");
    QTest::newRow("respawn two lines") << "en"
                                       << "respawn_wait"
                                       << "Eaten by a bigger fish!\nAuto-respawn: %.1f s";
    QTest::newRow("rank 7 tr") << "tr"
                               << "rank_7" << utf8("Okyanus Kralı");
    QTest::newRow("sound icon tr") << "tr"
                                   << "header_sound_off" << utf8("🔇");
}

// Asks the table directly, without a LocalizationManager, so neither the stored language nor the
// formatter can influence the result.
void TestLocalization::quoted_texts() {
    QFETCH(QString, lang);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QCOMPARE(StringTables::lookup(lang, key), text);
}

void TestLocalization::format_data() {
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("out");
    // Cutting gives -2 for -2.9, where rounding or flooring would give -3.
    QTest::newRow("real cut toward zero") << "%d|%d" << QVariantList{2.9, -2.9} << "2|-2";
    // 1 << 40 has no bits set in its lower 32, so a detour through a 32-bit int would print 0.
    QTest::newRow("whole stays whole") << "%d" << QVariantList{qint64(1) << 40} << "1099511627776";
    // 1e30 is far above the qint64 maximum of about 9.2e18, and converting such a double directly
    // is undefined in C++, so the value must be limited first.
    QTest::newRow("huge real held to range")
        << "%d" << QVariantList{1e30} << QString::number(std::numeric_limits<qint64>::max());
    // NaN compares false with everything, so a range check made of comparisons does not catch it;
    // it needs a case of its own.
    QTest::newRow("nan is zero") << "%d" << QVariantList{std::nan("")} << "0";
    QTest::newRow("text for a number is zero") << "%d" << QVariantList{"abc"} << "0";
    // Reals are rounded, unlike the whole-number placeholder: 2.46 becomes 2.5, not 2.4.
    QTest::newRow("one decimal") << "%.1f s" << QVariantList{2.46} << "2.5 s";
    QTest::newRow("two decimals of a whole") << "%.2fx" << QVariantList{1} << "1.00x";
    QTest::newRow("any value as text")
        << "%s/%s/%s" << QVariantList{7, "fin", true} << "7/fin/true";
    QTest::newRow("too few keep the rest")
        << "%d / %d Players" << QVariantList{3} << "3 / %d Players";
    QTest::newRow("too many ignored") << "Score: %d" << QVariantList{1, 2} << "Score: 1";
    // Filling must be a single pass over the template. Replacing placeholders one after another in
    // the result would find the inserted "%d" first and give "5 / %d".
    QTest::newRow("inserted text not rescanned") << "%s / %d" << QVariantList{"%d", 5} << "%d / 5";
    // "%35" is not a placeholder, so the argument stays unused and the text is returned as it was.
    // Turkish writes percentages this way round.
    QTest::newRow("other percent kept") << "%35 %x %" << QVariantList{1} << "%35 %x %";
}

void TestLocalization::format() {
    QFETCH(QString, tmpl);
    QFETCH(QVariantList, args);
    QFETCH(QString, out);
    QCOMPARE(TemplateFormat::format(tmpl, args), out);
}

void TestLocalization::lookup_fills_and_falls_back_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("out");
    // With an empty argument list the template comes back untouched, the same rule as for too few
    // arguments.
    QTest::newRow("no args keeps placeholder")
        << "en"
        << "rank_emp" << QVariantList{} << utf8("👑 Ocean Emperor %d");
    QTest::newRow("emperor 2") << "en"
                               << "rank_emp" << QVariantList{2} << utf8("👑 Ocean Emperor 2");
    QTest::newRow("growth line") << "en"
                                 << "hud_growth" << QVariantList{1.0, 15, 120, "Tiny Explorer"}
                                 << utf8("🌟 Size: 1.00x • Growth: 15/120 • Tiny Explorer");
    QTest::newRow("turkish fill") << "tr"
                                  << "rooms_stats" << QVariantList{3, 12}
                                  << utf8("3 Oda • 12 Balık");
    QTest::newRow("unknown key en") << "en"
                                    << "no_such_key" << QVariantList{} << "no_such_key";
    // A missing key is returned as its own text, and arguments do not change that.
    QTest::newRow("unknown key tr with args") << "tr"
                                              << "no_such_key" << QVariantList{1} << "no_such_key";
}

void TestLocalization::lookup_fills_and_falls_back() {
    QFETCH(QString, lang);
    QFETCH(QString, key);
    QFETCH(QVariantList, args);
    QFETCH(QString, out);
    LocalizationManager lang_service;
    // Starting without a file, the manager is already in "en", so this call changes something in
    // the "tr" rows alone.
    lang_service.set_language(lang);
    QCOMPARE(lang_service.t(key, args), out);
}

void TestLocalization::language_file_on_start_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("lang");
    // An empty QByteArray makes the test skip writing, so this row covers a first start.
    QTest::newRow("missing") << QByteArray() << "en";
    QTest::newRow("turkish") << QByteArray(R"({"lang":"tr"})") << "tr";
    QTest::newRow("other members ignored") << QByteArray(R"({"x":[1],"lang":"tr"})") << "tr";
    QTest::newRow("unknown code") << QByteArray(R"({"lang":"de"})") << "en";
    QTest::newRow("code is case sensitive") << QByteArray(R"({"lang":"TR"})") << "en";
    QTest::newRow("code not text") << QByteArray(R"({"lang":5})") << "en";
    QTest::newRow("no lang member") << QByteArray(R"({"language":"tr"})") << "en";
    QTest::newRow("top level array") << QByteArray(R"(["tr"])") << "en";
    // The closing brace is missing. Although "tr" could already be read, a document that does not
    // parse as a whole counts for nothing.
    QTest::newRow("malformed") << QByteArray(R"({"lang":"tr")") << "en";
    // These bytes are not empty, so a file is written; this is the case of a file without content,
    // distinct from no file.
    QTest::newRow("blank") << QByteArray("  \n") << "en";
}

void TestLocalization::language_file_on_start() {
    QFETCH(QByteArray, content);
    QFETCH(QString, lang);
    if (!content.isEmpty()) {
        // The file must exist before the manager is constructed, because loading happens in the
        // constructor.
        QVERIFY(Storage::write(LANG_FILE, content));
    }
    LocalizationManager lang_service;
    QCOMPARE(lang_service.current_lang(), lang);
    // Loading never repairs or creates the file.
    if (content.isEmpty()) {
        QVERIFY(!Storage::exists(LANG_FILE));
    } else {
        // The fallback for a failed read is an empty array, which differs from content here, so an
        // unreadable file fails the comparison as well.
        QCOMPARE(Storage::read(LANG_FILE).value_or(QByteArray()), content);
    }
}

void TestLocalization::set_language_writes_and_signals() {
    LocalizationManager lang_service;
    QSignalSpy spy(&lang_service, &LocalizationManager::language_changed);

    // The manager starts in "en", so asking for "en" is no change: no signal, and no file appears.
    lang_service.set_language(QStringLiteral("en"));
    QCOMPARE(spy.count(), 0);
    QVERIFY(!Storage::exists(LANG_FILE));
    lang_service.set_language(QStringLiteral("fr")); // taken as "en": no change
    QCOMPARE(spy.count(), 0);
    QVERIFY(!Storage::exists(LANG_FILE));

    lang_service.set_language(QStringLiteral("tr"));
    QCOMPARE(spy.count(), 1);
    // takeFirst() also removes the record, so each later count covers just the calls made since.
    QCOMPARE(spy.takeFirst().at(0).toString(), QStringLiteral("tr"));
    QCOMPARE(*Storage::read(LANG_FILE), QByteArray(R"({"lang":"tr"})"));
    QCOMPARE(lang_service.t(QStringLiteral("room_default_name")), utf8("Okyanus Odası"));

    lang_service.set_language(QStringLiteral("tr"));
    QCOMPARE(spy.count(), 0);

    // The next run starts in the stored language.
    QCOMPARE(LocalizationManager().current_lang(), QStringLiteral("tr"));

    // An unknown code means "en". Coming from "tr" that is a real change, so the signal fires and
    // carries "en", not the "xx" that was asked for, and "en" is what gets stored.
    lang_service.set_language(QStringLiteral("xx"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toString(), QStringLiteral("en"));
    QCOMPARE(lang_service.current_lang(), QStringLiteral("en"));
    QCOMPARE(*Storage::read(LANG_FILE), QByteArray(R"({"lang":"en"})"));
}

void TestLocalization::toggle_emits_once_per_change() {
    LocalizationManager lang_service;
    QSignalSpy spy(&lang_service, &LocalizationManager::language_changed);
    lang_service.toggle_language();
    QCOMPARE(spy.count(), 1);
    // Read with at(), which leaves the record in place, so the counts here add up to 1 and then 2.
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("tr"));
    // Goes through Qt's property system by name; renaming the property would yield an invalid
    // QVariant and thus an empty string.
    QCOMPARE(lang_service.property("current_lang").toString(), QStringLiteral("tr"));
    lang_service.toggle_language();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("en"));
    QCOMPARE(*Storage::read(LANG_FILE), QByteArray(R"({"lang":"en"})"));
}

void TestLocalization::unwritable_file_still_switches() {
    // A directory where the file should be makes every write fail.
    QVERIFY(QDir(_dir->path()).mkdir(LANG_FILE));
    // Constructed with the directory already in place, so loading also meets something that is not
    // a readable file, and the language must still start as "en" for the switch below to count as
    // a change.
    LocalizationManager lang_service;
    QSignalSpy spy(&lang_service, &LocalizationManager::language_changed);
    lang_service.set_language(QStringLiteral("tr"));
    QCOMPARE(lang_service.current_lang(), QStringLiteral("tr"));
    // The signal does not depend on the write succeeding, so listeners still follow the switch for
    // this run.
    QCOMPARE(spy.count(), 1);
}

void TestLocalization::fish_texts_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("ability");
    QTest::newRow("known en, fallback unused")
        << "en"
        << "great_white"
        << "X"
        << "Great White Shark"
        << "Legendary apex hunter! Razor jaws and fast chase speed leave rivals nowhere to hide."
        << "Razor Jaws & Chase Speed";
    // These texts contain "%35" as a percentage, so they must reach the screen without being
    // treated as templates.
    QTest::newRow("percent shown as is")
        << "tr"
        << "goldfish"
        << "" << utf8("Altın Neon")
        << utf8("Besinleri daha hızlı özümser. Her yenen yem ve küçük balık için %35 ekstra "
                "büyüme sağlar.")
        << utf8("%35 Hızlı Büyüme Oranı");
    // Without a fallback the name falls back to the id, so something is shown, while the
    // description and ability stay empty.
    QTest::newRow("unknown, no fallback") << "en"
                                          << "sunfish"
                                          << ""
                                          << "sunfish"
                                          << ""
                                          << "";
    QTest::newRow("unknown with fallback") << "tr"
                                           << "sunfish"
                                           << "Sun"
                                           << "Sun"
                                           << "Sun"
                                           << "Sun";
}

void TestLocalization::fish_texts() {
    QFETCH(QString, lang);
    QFETCH(QString, id);
    QFETCH(QString, fallback);
    LocalizationManager lang_service;
    lang_service.set_language(lang);
    // QTEST compares with the named column of the current row, so the expected texts need no
    // QFETCH.
    QTEST(lang_service.fish_name(id, fallback), "name");
    QTEST(lang_service.fish_desc(id, fallback), "desc");
    QTEST(lang_service.fish_ability(id, fallback), "ability");
}

// Known permanent rooms use their translated name whatever the fallback says. Other ids use the
// fallback, and if that is empty, the default room name of the current language.
void TestLocalization::room_names_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("name");
    QTest::newRow("perm tr ignores fallback") << "tr"
                                              << "perm_wreck"
                                              << "Wreck" << utf8("Batık Gemi Derinlikleri");
    QTest::newRow("perm en") << "en"
                             << "perm_lagoon"
                             << ""
                             << "Tropical Lagoon";
    QTest::newRow("other en empty") << "en"
                                    << "r_42"
                                    << ""
                                    << "Ocean Room";
    QTest::newRow("other tr empty") << "tr"
                                    << "r_42"
                                    << "" << utf8("Okyanus Odası");
    QTest::newRow("other with fallback") << "tr"
                                         << "r_42"
                                         << "Bob's Reef"
                                         << "Bob's Reef";
}

void TestLocalization::room_names() {
    QFETCH(QString, lang);
    QFETCH(QString, id);
    QFETCH(QString, fallback);
    LocalizationManager lang_service;
    lang_service.set_language(lang);
    QTEST(lang_service.room_name(id, fallback), "name");
}

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestLocalization)
#include "test_localization.moc"
