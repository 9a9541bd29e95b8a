/*
 * Checks the text of the graphics choice and how it reacts to presses and language changes. Each
 * test builds its own UiServices first and hands its parts to a GraphicsChoice as plain pointers,
 * so the services outlive the choice. One test compares single texts, the other walks the setting
 * through its whole cycle.
 */
#include "../../support/UiServices.h"
#include "ui/GraphicsChoice.h"

#include <QSignalSpy>
#include <QTest>

using namespace gw;
using Setting = GraphicsQuality::Setting;

// Lets Setting be used as a column type with addColumn and QFETCH.
Q_DECLARE_METATYPE(Setting)

class TestGraphicsChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void text_data();
    void text();
    void press_moves_the_setting_on_and_follows_the_language();
};

void TestGraphicsChoice::text_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<QString>("text");
    QTest::newRow("en auto") << "en" << Setting::Auto << "🎨 Graphics: Auto (High)";
    QTest::newRow("en low") << "en" << Setting::Low << "🎨 Graphics: Low";
    QTest::newRow("tr auto") << "tr" << Setting::Auto << "🎨 Grafik: Otomatik (Yüksek)";
    QTest::newRow("tr medium") << "tr" << Setting::Medium << "🎨 Grafik: Orta";
    QTest::newRow("tr low") << "tr" << Setting::Low << "🎨 Grafik: Düşük";
}

void TestGraphicsChoice::text() {
    QFETCH(QString, lang);
    QFETCH(Setting, setting);
    QFETCH(QString, text);
    test::UiServices services;
    services.lang->set_language(lang);
    // Set before the choice is connected, so the text must come from the current state and not
    // from a change signal.
    services.graphics->set_setting(setting);
    GraphicsChoice choice;
    choice.set_lang(services.lang.get());
    choice.set_quality(services.graphics.get());
    QCOMPARE(choice.text(), text);
}

void TestGraphicsChoice::press_moves_the_setting_on_and_follows_the_language() {
    test::UiServices services;
    services.lang->set_language(QStringLiteral("en"));
    GraphicsChoice choice;
    choice.set_lang(services.lang.get());
    choice.set_quality(services.graphics.get());
    choice.set_audio(services.audio.get());
    QSignalSpy changed(&choice, &GraphicsChoice::changed);
    QStringList seen;
    // Four presses go through High, Medium and Low and end at Auto, with one changed signal each.
    for (int i = 0; i < 4; ++i) {
        choice.press();
        seen << choice.text();
    }
    QCOMPARE(seen, QStringList({"🎨 Graphics: High", "🎨 Graphics: Medium", "🎨 Graphics: Low",
                                "🎨 Graphics: Auto (High)"}));
    QCOMPARE(changed.count(), 4);
    services.lang->set_language(QStringLiteral("tr"));
    QCOMPARE(changed.count(), 5);
    QCOMPARE(choice.text(), QStringLiteral("🎨 Grafik: Otomatik (Yüksek)"));
    // A choice without its services shows nothing and presses safely.
    GraphicsChoice bare;
    bare.press();
    QCOMPARE(bare.text(), QString());
}

// No window is opened, so an application object without GUI is enough.
QTEST_GUILESS_MAIN(TestGraphicsChoice)
#include "test_graphics_choice.moc"
