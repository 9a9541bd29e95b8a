// The help and legal modal: tabs and the deletion button, texts in both languages, the long
// texts' structure, the markup's escaping, the deletion mail link with a hostile nickname, and
// the layout in a window (named parts, tab presses, drag scrolling kept over a language change).
#include "../../support/UiServices.h"
#include "ui/DragScroller.h"
#include "ui/HelpLegalModal.h"
#include "ui/HelpLegalTexts.h"
#include "ui/KidsUITheme.h"
#include "ui/LightMarkup.h"
#include "ui/MailLink.h"
#include "ui/ParentalGate.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

// Both macros tie the QML modules into a statically linked test; the window test at the end
// imports Gillwick.Scenes and needs its types registered.
Q_IMPORT_QML_PLUGIN(Gillwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)

using namespace gw;

namespace {

// The query values of a mail link, decoded; fails on anything but subject and body.
QMap<QString, QString> query_of(const QByteArray& link) {
    // Splits first and decodes afterwards, so an escaped separator stays inside its value:
    // "subject=a%26b&body=c" gives two entries, with subject "a&b". The caller has to check which
    // keys came out.
    QMap<QString, QString> out;
    const qsizetype q = link.indexOf('?');
    for (const QByteArray& pair : link.mid(q + 1).split('&')) {
        const QList<QByteArray> kv = pair.split('=');
        // A raw "=" inside a value makes three parts, and a raw "&" can leave a piece with no "="
        // at all. Either way the whole result is empty and the caller's key check fails.
        if (kv.size() != 2)
            return {};
        out[QString::fromLatin1(kv[0])] = QString::fromUtf8(QByteArray::fromPercentEncoding(kv[1]));
    }
    return out;
}

// Drops the bold and colour tags and keeps everything else, so "[b]Hi[/b]" becomes "Hi" and
// lengths count only what a reader sees. Other bracketed text stays.
QString plain(const QString& markup) {
    static const QRegularExpression tags(QStringLiteral("\\[/?(b|color(=#[0-9a-fA-F]{6})?)\\]"));
    return QString(markup).remove(tags);
}

} // namespace

// Most tests talk to the modal's C++ object _m, which init() builds anew with its services for
// each test function and data row. The check for grown-ups is also tested on a ParentalGate of its
// own, and the last test loads the QML modal in a window, where a second HelpLegalModal does the
// work.
class TestHelpLegal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void tabs_and_deletion_button_data();
    void tabs_and_deletion_button();
    void labels_in_both_languages_data();
    void labels_in_both_languages();
    void language_change_keeps_tab_and_position();
    void close_hides_and_signals();
    void long_texts_follow_their_structure_data();
    void long_texts_follow_their_structure();
    void markup_escapes_everything_else_data();
    void markup_escapes_everything_else();
    void support_address_is_text();
    void mail_link_carries_exact_texts_data();
    void mail_link_carries_exact_texts();
    void deletion_request_opens_mail_and_stays();
    void grown_up_check_data();
    void grown_up_check();
    void layout_in_a_window();

private:
    // Declared before _m, so the modal is destroyed first and never outlives the services it
    // points to.
    std::unique_ptr<test::UiServices> _services;
    // _lang and _net are borrowed from _services and are renewed with it in init().
    LocalizationManager* _lang = nullptr;
    NetworkManager* _net = nullptr;
    std::unique_ptr<HelpLegalModal> _m;
};

void TestHelpLegal::init() {
    // The old modal goes before its services are replaced, as it still points to them.
    _m.reset();
    _services = std::make_unique<test::UiServices>();
    _lang = _services->lang.get();
    _net = _services->network.get();
    _lang->set_language(QStringLiteral("en"));
    _m = std::make_unique<HelpLegalModal>();
    _m->set_lang(_lang);
    _m->set_audio(_services->audio.get());
    _m->set_network(_net);
    // This address turns up again in the expected support texts and at the start of the mail link.
    _m->set_support_email(QStringLiteral("help@gillwick.example"));
}

void TestHelpLegal::tabs_and_deletion_button_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("delete_visible");
    QTest::newRow("faq") << 0 << false;
    QTest::newRow("privacy") << 1 << true;
    QTest::newRow("terms") << 2 << false;
    QTest::newRow("data") << 3 << true;
}

void TestHelpLegal::tabs_and_deletion_button() {
    QFETCH(int, tab);
    QFETCH(bool, delete_visible);
    QSignalSpy top(_m.get(), &HelpLegalModal::scroll_to_top_requested);
    _m->open(tab);
    QVERIFY(_m->visible());
    QCOMPARE(_m->current_tab(), tab);
    QCOMPARE(_m->delete_visible(), delete_visible);
    // Opening asks for the top exactly once, so the view does not keep the position of an earlier
    // visit.
    QCOMPARE(top.count(), 1);
    const QVariantList colorings = _m->tab_colorings();
    // Compares all four tabs, so a second highlighted tab would fail as surely as a missing
    // highlight.
    for (int i = 0; i < 4; ++i) {
        const auto c = colorings[i].value<ButtonColoring>();
        const bool current = i == tab;
        QCOMPARE(c.background, current ? QColor::fromRgbF(0.12f, 0.64f, 0.96f)
                                       : QColor::fromRgbF(0.08f, 0.28f, 0.54f));
        QCOMPARE(c.hover, current ? QColor::fromRgbF(0.22f, 0.74f, 1.0f)
                                  : QColor::fromRgbF(0.14f, 0.38f, 0.66f));
        QCOMPARE(c.border, current ? QColor::fromRgbF(1.0f, 0.86f, 0.28f)
                                   : QColor::fromRgbF(0.04f, 0.16f, 0.34f));
        QCOMPARE(c.text, current ? QColor(Qt::white) : QColor::fromRgbF(0.84f, 0.95f, 1.0f));
    }
    // A press on another tab moves there and back to the top.
    const int next = (tab + 3) % 4;
    _m->press_tab(next);
    QCOMPARE(_m->current_tab(), next);
    QCOMPARE(_m->delete_visible(), next == 1 || next == 3);
    QCOMPARE(top.count(), 2);
}

void TestHelpLegal::labels_in_both_languages_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("texts"); // title, 4 tabs, support, close, delete
    QTest::newRow("en") << "en"
                        << QStringList{"HELP & LEGAL COMPLIANCE",
                                       "FAQ / Guide",
                                       "Privacy Policy",
                                       "Terms of Service",
                                       "Data & Deletion",
                                       "📧 Support: help@gillwick.example",
                                       "Close",
                                       "Request Deletion"};
    QTest::newRow("tr") << "tr"
                        << QStringList{"YARDIM & YASAL BİLGİLER",
                                       "SSS / Rehber",
                                       "Gizlilik Politikası",
                                       "Kullanım Şartları",
                                       "Veri & Hesap Silme",
                                       "📧 Destek: help@gillwick.example",
                                       "Kapat",
                                       "Veri Silme Talebi"};
}

void TestHelpLegal::labels_in_both_languages() {
    QFETCH(QString, lang);
    QFETCH(QStringList, texts);
    // The modal already has its language service here, so the texts must follow the change without
    // being set up again.
    _lang->set_language(lang);
    // Collected in the order of the data rows: title, four tabs, support, close, delete.
    QStringList got{_m->title_text()};
    got += _m->tab_texts();
    got += {_m->support_text(), _m->close_text(), _m->delete_text()};
    QCOMPARE(got, texts);
}

void TestHelpLegal::language_change_keeps_tab_and_position() {
    _m->open(2);
    const QString english = _m->content();
    // Connected after open(), whose own request for the top would otherwise be counted.
    QSignalSpy top(_m.get(), &HelpLegalModal::scroll_to_top_requested);
    QSignalSpy texts(_m.get(), &HelpLegalModal::texts_changed);
    _lang->set_language(QStringLiteral("tr"));
    QCOMPARE(_m->current_tab(), 2);
    QCOMPARE(top.count(), 0);
    // How many signals one language change sends is left open; it must be at least one, or bound
    // views would keep the old texts.
    QVERIFY(texts.count() >= 1);
    QVERIFY(_m->content() != english);
    QVERIFY(_m->content().contains(QStringLiteral("Kullanım Şartları")));
}

void TestHelpLegal::close_hides_and_signals() {
    _m->open(1);
    QSignalSpy closed(_m.get(), &HelpLegalModal::closed);
    _m->close();
    QVERIFY(!_m->visible());
    QCOMPARE(closed.count(), 1);
    _m->close(); // every close sends it
    QCOMPARE(closed.count(), 2);
    // Without an argument the modal opens on tab 0, even though tab 1 was the last one shown.
    _m->open();
    QCOMPARE(_m->current_tab(), 0);
}

void TestHelpLegal::long_texts_follow_their_structure_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("sections");
    // Number of headings per tab. Both languages are held to the same numbers, so a section added
    // to one text has to be added to its translation too.
    const int sections[] = {5, 4, 4, 3};
    for (const char* lang : {"en", "tr"})
        for (int tab = 0; tab < 4; ++tab)
            QTest::addRow("%s %d", lang, tab) << tab << QString::fromLatin1(lang) << sections[tab];
}

void TestHelpLegal::long_texts_follow_their_structure() {
    QFETCH(int, tab);
    QFETCH(QString, lang);
    QFETCH(int, sections);
    const QString m = HelpLegalTexts::markup(tab, lang);
    // The checks go line by line, so a title or heading has to stand on a line of its own with its
    // tags opened and closed there.
    const QStringList lines = m.split(QLatin1Char('\n'));
    // A bold warm-yellow title starting with an emoji, then the update line.
    QVERIFY(lines[0].startsWith(QStringLiteral("[b][color=#fde047]")));
    QVERIFY(lines[0].endsWith(QStringLiteral("[/color][/b]")));
    // 18 is the length of "[b][color=#fde047]", 3 + 15 characters. An emoji of this range takes
    // two QChars, so the text is turned into UCS-4 before its first character is compared.
    const char32_t first = QStringView(lines[0]).sliced(18).toUcs4().first();
    QVERIFY2(first >= 0x1F300, "the title begins with an emoji");
    QVERIFY(lines[1].contains(QStringLiteral("2026")));
    // Numbered sky-blue bold headings 1..n, each after a blank line.
    int found = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QStringLiteral("[b][color=#38bdf8]")))
            continue;
        // Counted before the check, so the first heading must read "1. ", the next "2. " and so
        // on; a skipped or repeated number fails at once.
        ++found;
        QVERIFY(lines[i].startsWith(QStringLiteral("[b][color=#38bdf8]%1. ").arg(found)));
        QVERIFY(lines[i].endsWith(QStringLiteral("[/color][/b]")));
        QVERIFY(lines[i - 1].isEmpty());
    }
    QCOMPARE(found, sections);
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("•")))
            QVERIFY(line.startsWith(QStringLiteral("• ")));
    const QString text = plain(m);
    QVERIFY(text.contains(QStringLiteral("Gillwick")));
    // The raw text must still hold the placeholder. The modal puts the address in when it builds
    // its content, as support_address_is_text() checks.
    QVERIFY(text.contains(QStringLiteral("{support}")));
    // Measured without tags. A text outside 900 to 1900 characters fails and prints its length.
    QVERIFY2(text.size() >= 900 && text.size() <= 1900, qPrintable(QString::number(text.size())));
    // Every span is properly closed: the rich text holds no literal bracket tag.
    QVERIFY(!LightMarkup::to_rich_text(m).contains(QStringLiteral("[/")));
    // The Turkish texts are Turkish through and through: no English game word is left in them.
    if (lang == QLatin1String("tr")) {
        // Only whole words count, in either case, and the tags are already gone, so "b" and
        // "color" cannot disturb. The failure message shows the word that was found.
        static const QRegularExpression english(
            QStringLiteral("\\b(minnows?|schools?|fish|rooms?|score|the|and|with)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch hit = english.match(text);
        QVERIFY2(!hit.hasMatch(), qPrintable(hit.captured(0)));
    }
}

void TestHelpLegal::markup_escapes_everything_else_data() {
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("rich");
    QTest::newRow("bold and colour") << "[b]Hi[/b] [color=#38bdf8]sea[/color]"
                                     << "<b>Hi</b> <font color=\"#38bdf8\">sea</font>";
    QTest::newRow("nested") << "[b][color=#fde047]🐠 T[/color][/b]"
                            << "<b><font color=\"#fde047\">🐠 T</font></b>";
    // Only the bracket tags become HTML. Angle brackets, ampersands and quotes in the source come
    // out as entities, so they are shown and not interpreted.
    QTest::newRow("html is text") << "<b>x</b> & \"q\" <a href=x>"
                                  << "&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &lt;a href=x&gt;";
    QTest::newRow("newlines") << "a\n\nb"
                              << "a<br><br>b";
    QTest::newRow("unknown tag is text") << "[i]x[/i] [url=y]z"
                                         << "[i]x[/i] [url=y]z";
    QTest::newRow("colour must be six hex digits") << "[color=red]x[/color] [color=#12345g]y"
                                                   << "[color=red]x[/color] [color=#12345g]y";
    // The value is not a "#" with six hex digits followed by the closing bracket, so the whole tag
    // stays text and its quotes are escaped. No part of it lands inside a font attribute.
    QTest::newRow("colour cannot break out") << "[color=#123456\" onclick=\"x]a"
                                             << "[color=#123456&quot; onclick=&quot;x]a";
    QTest::newRow("a close without its open is text") << "a[/b]b[/color]"
                                                      << "a[/b]b[/color]";
    // "[/b]" arrives while the colour is the innermost open span, so it stays text. "[/color]"
    // then closes the font, and the bold is closed at the end of the input, which keeps the HTML
    // properly nested.
    QTest::newRow("crossed spans close in order") << "[b][color=#000000]x[/b][/color]"
                                                  << "<b><font color=\"#000000\">x[/b]</font></b>";
    // A span left open is closed at the end, so the tags in the result always pair up.
    QTest::newRow("open spans close at the end") << "[b]x"
                                                 << "<b>x</b>";
    QTest::newRow("lone brackets") << "[ ] [] ["
                                   << "[ ] [] [";
}

void TestHelpLegal::markup_escapes_everything_else() {
    QFETCH(QString, markup);
    QFETCH(QString, rich);
    QCOMPARE(LightMarkup::to_rich_text(markup), rich);
}

// The address goes into rich text, so its "<b>" must come out as entities instead of turning the
// rest bold, and the placeholder must be gone.
void TestHelpLegal::support_address_is_text() {
    _m->set_support_email(QStringLiteral("a<b>@x.example"));
    _m->open(1);
    QVERIFY(_m->content().contains(QStringLiteral("a&lt;b&gt;@x.example")));
    QVERIFY(!_m->content().contains(QStringLiteral("{support}")));
}

void TestHelpLegal::mail_link_carries_exact_texts_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("email");
    // "+" and "@" in an address and letters outside ASCII all have to survive the link. The guest
    // rows have an empty address.
    QTest::newRow("en google") << "en"
                               << "deniz+fish@example.org";
    QTest::newRow("tr google") << "tr"
                               << "çağrı@örnek.example";
    QTest::newRow("en guest") << "en"
                              << "";
    QTest::newRow("tr guest") << "tr"
                              << "";
}

void TestHelpLegal::mail_link_carries_exact_texts() {
    QFETCH(QString, lang);
    QFETCH(QString, email);
    // Holds the link's own separators, a newline, letters outside ASCII and "%20" as plain text.
    // That "%20" must arrive as typed and not as a space, so "%" itself has to be escaped.
    const QString hostile = QStringLiteral("Ş&b=1#x?y\n%20%zz 🐙 ığüöçİ+~");
    _net->nickname = hostile;
    // Left unescaped, the "&" would begin a cc field of its own in the mail link.
    _net->player_id = QStringLiteral("p&cc=evil@x.example");
    _net->user_email = email;
    _lang->set_language(lang);
    const QUrl url = _m->deletion_url();
    QVERIFY(url.isValid());
    // The encoded form keeps the percent escapes; the checks below need them as they stand in the
    // link.
    const QByteArray link = url.toEncoded();
    QVERIFY(link.startsWith("mailto:help@gillwick.example?subject="));
    // Only unreserved characters and the escapes themselves between the separators.
    const QByteArray query = link.mid(link.indexOf('?') + 1);
    // Raw "+", "@", "&" and "#" are not in the allowed set, so a value holding one unescaped does
    // not match.
    static const QRegularExpression allowed(
        QStringLiteral("^subject=[A-Za-z0-9._~%-]*&body=[A-Za-z0-9._~%-]*$"));
    QVERIFY2(allowed.match(QString::fromLatin1(query)).hasMatch(), query.constData());
    const auto q = query_of(link);
    // QMap returns its keys sorted, hence body before subject. Exactly two keys means that neither
    // the nickname nor the player id opened a field.
    QCOMPARE(q.keys(), (QStringList{"body", "subject"}));
    QCOMPARE(q["subject"], HelpLegalModal::deletion_subject(lang));
    // Compares the decoded body with the text built directly from the same values, so nothing may
    // be lost or changed on the way through the link.
    QCOMPARE(q["body"], HelpLegalModal::deletion_body(lang, hostile, _net->player_id, email));
    const QStringList lines = q["body"].split(QLatin1Char('\n'));
    const bool tr = lang == QLatin1String("tr");
    // The nickname's own newline makes one extra line; the e-mail line stays in its place.
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines[0], tr ? QStringLiteral("Merhaba Gillwick Ekibi,")
                          : QStringLiteral("Hello Gillwick Team,"));
    // For a guest the address is empty and the line ends after its label, but it is still there,
    // so the line count is the same in all rows.
    QCOMPARE(lines[7], (tr ? QStringLiteral("E-posta: ") : QStringLiteral("Email: ")) + email);
    QCOMPARE(lines[9], tr ? QStringLiteral("Teşekkürler.") : QStringLiteral("Thank you."));
    QCOMPARE(q["subject"], tr ? QStringLiteral("Gillwick - Hesap ve Veri Silme Talebi")
                              : QStringLiteral("Gillwick - Account and Data Deletion Request"));
}

void TestHelpLegal::deletion_request_opens_mail_and_stays() {
    QList<QUrl> opened;
    // Stands in for the system's mail client and records each link. Returning false plays the case
    // where no client could be opened.
    _m->set_mail_opener([&](const QUrl& u) {
        opened.append(u);
        return false; // no mail client: nothing else happens
    });
    _net->nickname = QStringLiteral("Nemo");
    _m->open(3);
    // The mail client is outside the game: a grown-up answers a sum first.
    _m->request_deletion();
    ParentalGate& gate = *_m->gate();
    QVERIFY(gate.visible());
    QVERIFY(opened.isEmpty());
    // One less than the right sum: no mail is opened and the check stays up.
    gate.set_answer(QString::number(gate.first() + gate.second() - 1));
    gate.press_check();
    QVERIFY(opened.isEmpty());
    QVERIFY(gate.visible());
    // The operands are read again, because a wrong answer brings a new sum.
    gate.set_answer(QString::number(gate.first() + gate.second()));
    gate.press_check();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0], _m->deletion_url());
    // The opener reported failure, and the modal still stays open on the same tab.
    QVERIFY(_m->visible());
    QCOMPARE(_m->current_tab(), 3);
    // Cancelling the check sends nothing.
    _m->request_deletion();
    gate.press_cancel();
    QCOMPARE(opened.size(), 1);
}

// The grown-up check: digits only, a right sum runs what was asked once, a wrong one asks a new
// sum and runs nothing, cancelling runs nothing, and nothing runs for an asker that is gone.
void TestHelpLegal::grown_up_check_data() {
    // "sum", "sum with letters", "wrong" and "too long" are keywords that the test turns into real
    // input, because the operands are known only once the gate has asked. The empty string means
    // that nothing is typed.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("asker_gone");
    QTest::addColumn<int>("runs");
    QTest::newRow("right") << "sum" << false << false << 1;
    QTest::newRow("right, typed with letters") << "sum with letters" << false << false << 1;
    QTest::newRow("wrong") << "wrong" << false << false << 0;
    QTest::newRow("cut to three digits") << "too long" << false << false << 0;
    QTest::newRow("empty") << "" << false << false << 0;
    QTest::newRow("cancelled") << "sum" << true << false << 0;
    // The action belongs to an asker object. Once that is destroyed, even the right sum must not
    // run it.
    QTest::newRow("asker gone") << "sum" << false << true << 0;
}

void TestHelpLegal::grown_up_check() {
    QFETCH(QString, answer);
    QFETCH(bool, cancel);
    QFETCH(bool, asker_gone);
    QFETCH(int, runs);
    ParentalGate gate;
    gate.set_lang(_lang);
    // A fixed seed, so that the sums do not change from one run to the next.
    gate.set_rng_seed(4);
    auto asker = std::make_unique<QObject>();
    int ran = 0;
    // The first argument is the object whose lifetime limits the action; the second is what a
    // passed check runs.
    gate.ask(asker.get(), [&] { ++ran; });
    QVERIFY(gate.visible());
    QVERIFY(gate.first() >= ParentalGate::LOWEST && gate.first() <= ParentalGate::HIGHEST);
    QCOMPARE(
        gate.question_text(),
        QStringLiteral("For grown-ups: what is %1 + %2?").arg(gate.first()).arg(gate.second()));
    const QString sum = QString::number(gate.first() + gate.second());
    // Kept, because a wrong answer replaces the operands, and the test then has to see that the
    // sum is another one.
    const int asked_first = gate.first();
    const int asked_second = gate.second();
    if (answer == QLatin1String("sum"))
        gate.set_answer(sum);
    else if (answer == QLatin1String("sum with letters"))
        gate.set_answer(QStringLiteral("a") + sum.left(1) + QStringLiteral(" x") + sum.mid(1));
    else if (answer == QLatin1String("too long"))
        gate.set_answer(sum + QStringLiteral("77"));
    else if (answer == QLatin1String("wrong"))
        gate.set_answer(QString::number(gate.first() + gate.second() + 10));
    // The answer is cut, not refused. With a sum of 25, "2577" would become "257", which is wrong,
    // so a sum with extra digits does not pass.
    if (answer == QLatin1String("too long"))
        QCOMPARE(gate.answer(), (sum + QStringLiteral("77")).left(ParentalGate::ANSWER_MAX_DIGITS));
    // Destroyed between the question and the answer, while the gate still holds the action.
    if (asker_gone)
        asker.reset();
    if (cancel)
        gate.press_cancel();
    else
        gate.press_check();
    QCOMPARE(ran, runs);
    if (answer == QLatin1String("wrong")) {
        QVERIFY(gate.visible());
        QCOMPARE(gate.message(), QStringLiteral("Not quite! Here is a new one to try."));
        // One changed operand is enough to make a new question, hence "or".
        QVERIFY(gate.first() != asked_first || gate.second() != asked_second);
        // The field is cleared as well, so the old answer is not checked against the new sum.
        QVERIFY(gate.answer().isEmpty());
    }
    if (answer.isEmpty()) {
        // An empty answer neither runs the action nor closes the check.
        QVERIFY(gate.visible());
    }
    // A passed check runs its action only once.
    gate.press_check();
    // The second press must not add a run: the count stays 1 after a passed check and 0 after a
    // failed or cancelled one.
    QCOMPARE(ran, runs);
}

void TestHelpLegal::layout_in_a_window() {
    QQuickView view;
    // Done before the component is created, so that the QML finds the services when its bindings
    // are first evaluated.
    _services->expose_to(*view.engine(), QStringLiteral("help@gillwick.example"));
    QQmlComponent c(view.engine());
    c.setData("import QtQuick\nimport Gillwick.Scenes\n"
              "Item { width: 1280; height: 720\n"
              "  HelpLegalModal { objectName: \"modal\" } }",
              QUrl());
    auto* root = qobject_cast<QQuickItem*>(c.create());
    QVERIFY2(root, qPrintable(c.errorString()));
    view.setContent(QUrl(), &c, root);
    view.resize(1280, 720);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* modal = root->findChild<QQuickItem*>(QStringLiteral("modal"));
    // The modal is in the tree from the start but stays hidden until open() is called.
    QVERIFY(!modal->isVisible());
    // The C++ object behind this QML modal, not the _m that init() built. Both share the same
    // services.
    auto* ctl = modal->property("controller").value<HelpLegalModal*>();
    QVERIFY(ctl);
    // open is called on the QML item by name, so its argument has to be passed as a QVariant.
    QVERIFY(QMetaObject::invokeMethod(modal, "open", Q_ARG(QVariant, 2)));
    QVERIFY(modal->isVisible());
    // These object names are how the tests find the parts, so renaming one in the QML fails here
    // with the missing name.
    for (const char* name : {"Card", "Title", "CloseHeaderBtn", "TabFaqBtn", "TabPrivacyBtn",
                             "TabTermsBtn", "TabDataBtn", "ContentPanel", "BottomBar",
                             "SupportLabel", "CloseBtn", "DeleteRequestBtn"})
        QVERIFY2(modal->findChild<QQuickItem*>(QLatin1String(name)), name);
    auto item = [&](const char* name) {
        return modal->findChild<QQuickItem*>(QLatin1String(name));
    };
    QVERIFY(!item("DeleteRequestBtn")->isVisible());
    // Gives an item's middle in scene coordinates, which the simulated clicks use as window
    // positions.
    auto centre = [&](const char* name) {
        QQuickItem* i = item(name);
        return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint();
    };
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre("TabDataBtn"));
    QCOMPARE(ctl->current_tab(), 3);
    QVERIFY(item("DeleteRequestBtn")->isVisible());
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre("TabTermsBtn"));
    QCOMPARE(ctl->current_tab(), 2);

    // Drag the terms halfway down by mouse, then switch the language: the place stays.
    auto* area = modal->property("contentArea").value<QQuickItem*>();
    auto* flick = area->property("flickable").value<QObject*>();
    const double max = area->property("maxContentY").toDouble();
    // The drag below covers 100 px, so the text must have more than that to scroll.
    QVERIFY2(max > 100, "the terms are longer than the panel");
    // Starts 20 px above the lower edge, which leaves room to go up 100 px, and a third of the way
    // across, away from the right edge.
    const QPoint start =
        area->mapToScene(QPointF(area->width() / 3, area->height() - 20)).toPoint();
    QTest::mousePress(&view, Qt::LeftButton, {}, start);
    for (int dy = 10; dy <= 100; dy += 10)
        QTest::mouseMove(&view, start - QPoint(0, dy));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, start - QPoint(0, 100));
    // Waits until no fling is running. Otherwise the position would still be changing while it is
    // compared before and after the language switch.
    QTRY_VERIFY(!area->property("scroller").value<QObject*>() ||
                !modal->findChild<DragScroller*>()->fling_running());
    const double y = flick->property("contentY").toDouble();
    // At least the dragged distance; a fling may have added to it.
    QVERIFY(y >= 100);
    _lang->set_language(QStringLiteral("tr"));
    // Unless the new text ends sooner: then it stays at its end. (How far the release flings
    // depends on how fast the moves came, so y may be the English end.)
    const double max_tr = area->property("maxContentY").toDouble();
    // The place survives the new text: with y at 300 and a Turkish end at 250 it would be 250,
    // with a later end it stays 300.
    QCOMPARE(flick->property("contentY").toDouble(), std::min(y, max_tr));
    QCOMPARE(item("TabTermsBtn")->property("text").toString(), QStringLiteral("Kullanım Şartları"));
    QVERIFY(item("ContentLabel")->property("text").toString().contains(QStringLiteral("Şartları")));
    // A tab press goes back to the top.
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre("TabPrivacyBtn"));
    // Unlike the language switch, a tab press drops the position.
    QCOMPARE(flick->property("contentY").toDouble(), 0.0);
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre("CloseBtn"));
    QVERIFY(!modal->isVisible());
}

// The layout test opens a window, so the application object needs GUI support.
QTEST_MAIN(TestHelpLegal)
#include "test_help_legal.moc"
