// The toy theme's builders give the fixed values, the newest style handed to a control wins,
// a control that is gone is left alone, and the toy controls draw from what they are given.
#include "ui/KidsUITheme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Gillwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)

using namespace gw;

namespace {

QColor rgb(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(r, g, b, a);
}

// Colours are compared at the 8-bit precision they are drawn with.
bool same(const QColor& a, const QColor& b) {
    return std::abs(a.redF() - b.redF()) < 0.004 && std::abs(a.greenF() - b.greenF()) < 0.004 &&
           std::abs(a.blueF() - b.blueF()) < 0.004 && std::abs(a.alphaF() - b.alphaF()) < 0.004;
}

struct Margins {
    int l, r, t, b;
};

} // namespace

class TestUiTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void panels_data();
    void panels();
    void button_states();
    void disabled_look_ignores_own_colours();
    void depth_changes_nothing();
    void title_has_shadow_never_outline_data();
    void title_has_shadow_never_outline();
    void stat_bar_clamps_data();
    void stat_bar_clamps();
    void scroll_style();
    void colourings_data();
    void colourings();
    void newest_style_wins_data();
    void newest_style_wins();
    void gone_control_is_left_alone();
    void inert_button_keeps_its_resting_look_data();
    void inert_button_keeps_its_resting_look();
    void controls_draw_their_styles();

private:
    std::unique_ptr<QObject> create(const QByteArray& qml);
    QQmlEngine _engine;
};

std::unique_ptr<QObject> TestUiTheme::create(const QByteArray& qml) {
    _engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent c(&_engine);
    c.setData("import QtQuick\nimport Gillwick.Ui\nimport Gillwick.Scenes\n" + qml, QUrl());
    std::unique_ptr<QObject> obj(c.create());
    if (!obj)
        qWarning().noquote() << c.errorString();
    return obj;
}

void TestUiTheme::panels_data() {
    QTest::addColumn<PanelStyle>("style");
    QTest::addColumn<int>("border_width");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("shadow_size"); // 0: no shadow
    QTest::addColumn<int>("shadow_offset_y");
    QTest::addColumn<QList<int>>("margins"); // left, right, top, bottom
    const QColor bg = rgb(0.1, 0.2, 0.3), border = rgb(0.5, 0.6, 0.7);
    QTest::newRow("card defaults")
        << KidsUITheme::card_box(bg, border) << 3 << 24 << 10 << 3 << QList<int>{0, 0, 0, 0};
    QTest::newRow("card given") << KidsUITheme::card_box(bg, border, 30, 5, 16) << 5 << 30 << 16
                                << 3 << QList<int>{0, 0, 0, 0};
    QTest::newRow("pill defaults")
        << KidsUITheme::pill_box(bg, border) << 2 << 16 << 0 << 0 << QList<int>{14, 14, 5, 5};
    QTest::newRow("pill given") << KidsUITheme::pill_box(bg, border, 9, 4) << 4 << 9 << 0 << 0
                                << QList<int>{14, 14, 5, 5};
    QTest::newRow("input defaults")
        << KidsUITheme::input_box(bg, border) << 3 << 18 << 0 << 0 << QList<int>{16, 16, 9, 9};
    QTest::newRow("input given") << KidsUITheme::input_box(bg, border, 7) << 3 << 7 << 0 << 0
                                 << QList<int>{16, 16, 9, 9};
}

void TestUiTheme::panels() {
    QFETCH(PanelStyle, style);
    QFETCH(int, border_width);
    QFETCH(int, radius);
    QFETCH(int, shadow_size);
    QFETCH(int, shadow_offset_y);
    QFETCH(QList<int>, margins);
    QVERIFY(same(style.background, rgb(0.1, 0.2, 0.3)));
    QVERIFY(same(style.border, rgb(0.5, 0.6, 0.7)));
    QCOMPARE(style.border_width, border_width);
    QCOMPARE(style.radius, radius);
    QCOMPARE(style.shadow, shadow_size > 0);
    if (shadow_size > 0) {
        QCOMPARE(style.shadow_size, shadow_size);
        QVERIFY(same(style.shadow_color, rgb(0.0, 0.05, 0.16, 0.3)));
        QCOMPARE(style.shadow_offset_x, 0);
        QCOMPARE(style.shadow_offset_y, shadow_offset_y);
    }
    QCOMPARE(
        (QList<int>{style.margin_left, style.margin_right, style.margin_top, style.margin_bottom}),
        margins);
}

void TestUiTheme::button_states() {
    const QColor bg = rgb(0.5, 0.6, 0.8), hover = rgb(0.6, 0.7, 0.9), border = rgb(1.0, 0.5, 0.25);
    const ButtonStyle s = KidsUITheme::toy_button_style(bg, hover, border, rgb(0.1, 0.1, 0.1), 14);
    const PanelStyle& n = s.normal;
    QVERIFY(same(n.background, bg));
    QVERIFY(same(n.border, border));
    QCOMPARE(n.border_width, 2);
    QCOMPARE(n.radius, 14);
    QVERIFY(n.shadow);
    QVERIFY(same(n.shadow_color, rgb(0.3, 0.36, 0.48, 0.28))); // background darkened by 0.4
    QCOMPARE(n.shadow_size, 8);
    QCOMPARE(n.shadow_offset_y, 2);
    QCOMPARE((QList<int>{n.margin_left, n.margin_right, n.margin_top, n.margin_bottom}),
             (QList<int>{20, 20, 9, 9}));

    PanelStyle expected_hover = n;
    expected_hover.background = hover;
    QCOMPARE(s.hover, expected_hover);

    QVERIFY(same(s.pressed.background, rgb(0.45, 0.54, 0.72)));
    QVERIFY(same(s.pressed.border, rgb(0.92, 0.46, 0.23)));
    QCOMPARE(s.pressed.border_width, 2);
    QCOMPARE(s.pressed.shadow_color, n.shadow_color);
    QCOMPARE(s.pressed.radius, 14);

    QVERIFY(!s.focus_ring);
    QCOMPARE(s.text_outline, 0);
    for (const QColor& c : {s.text_normal, s.text_hover, s.text_pressed})
        QVERIFY(same(c, rgb(0.1, 0.1, 0.1)));
    QVERIFY(same(s.text_disabled, rgb(0.85, 0.94, 1.0, 0.85)));
    // White text unless told otherwise.
    QCOMPARE(KidsUITheme::toy_button_style(bg, hover, border).text_normal, QColor(Qt::white));
    QCOMPARE(KidsUITheme::toy_button_style(bg, hover, border).normal.radius, 20);
}

void TestUiTheme::disabled_look_ignores_own_colours() {
    for (const ButtonColoring& c : {KidsUITheme::go(), KidsUITheme::danger()}) {
        const ButtonStyle s =
            KidsUITheme::toy_button_style(c.background, c.hover, c.border, Qt::white, 26);
        QVERIFY(same(s.disabled.background, rgb(0.18, 0.32, 0.45, 0.75)));
        QVERIFY(same(s.disabled.border, rgb(0.32, 0.52, 0.68, 0.7)));
        PanelStyle rest = s.disabled;
        rest.background = s.normal.background;
        rest.border = s.normal.border;
        QCOMPARE(rest, s.normal); // radius, margins and shadow stay
    }
}

void TestUiTheme::depth_changes_nothing() {
    const ButtonColoring c = KidsUITheme::primary();
    const ButtonStyle base = KidsUITheme::toy_button_style(c.background, c.hover, c.border);
    for (int depth : {0, 2, 4, 6, 40})
        QCOMPARE(
            KidsUITheme::toy_button_style(c.background, c.hover, c.border, Qt::white, 20, depth),
            base);
}

void TestUiTheme::title_has_shadow_never_outline_data() {
    QTest::addColumn<int>("outline_width");
    QTest::newRow("none") << 0;
    QTest::newRow("thin") << 2;
    QTest::newRow("thick") << 12;
}

void TestUiTheme::title_has_shadow_never_outline() {
    QFETCH(int, outline_width);
    const TitleStyle s = KidsUITheme::title_style(rgb(1, 0.9, 0.3), Qt::black, 23, outline_width);
    QCOMPARE(s.outline_size, 0);
    QVERIFY(same(s.text_color, rgb(1, 0.9, 0.3)));
    QCOMPARE(s.font_size, 23);
    QVERIFY(same(s.shadow_color, rgb(0.01, 0.06, 0.16, 0.45)));
    QCOMPARE(s.shadow_offset_x, 0);
    QCOMPARE(s.shadow_offset_y, 2);
    QCOMPARE(s.shadow_thickness, 2);
}

void TestUiTheme::stat_bar_clamps_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("shown");
    QTest::addColumn<double>("fraction");
    QTest::newRow("inside") << 25.0 << 100.0 << 25.0 << 0.25;
    QTest::newRow("above the maximum is full") << 180.0 << 120.0 << 120.0 << 1.0;
    QTest::newRow("negative is empty") << -5.0 << 50.0 << 0.0 << 0.0;
    QTest::newRow("at the maximum") << 7.0 << 7.0 << 7.0 << 1.0;
    QTest::newRow("empty range") << 3.0 << 0.0 << 0.0 << 0.0;
}

void TestUiTheme::stat_bar_clamps() {
    QFETCH(double, value);
    QFETCH(double, maximum);
    QFETCH(double, shown);
    QFETCH(double, fraction);
    const StatBarStyle s = KidsUITheme::make_stat_bar(rgb(0.2, 0.9, 0.4), value, maximum);
    QCOMPARE(s.value, shown);
    QCOMPARE(s.fraction(), fraction);
    QCOMPARE(s.minimum, 0.0);
    QCOMPARE(s.maximum, maximum);
    QVERIFY(s.min_height >= 14 && s.fill_width && s.centre_vertically && s.passes_pointer);
    QVERIFY(!s.show_percentage);
    QVERIFY(same(s.track_color, rgb(0.03, 0.1, 0.22, 0.85)));
    QVERIFY(same(s.fill_color, rgb(0.2, 0.9, 0.4)));
    QCOMPARE(s.radius, 7);
}

void TestUiTheme::scroll_style() {
    const ScrollStyle s = KidsUITheme::scroll_style();
    QVERIFY(!s.horizontal && s.vertical && s.bar_only_when_needed);
    QCOMPARE(s.drag_threshold, 12);
    QCOMPARE(s.bar_min_width, 10);
    QVERIFY(same(s.track_color, rgb(0.02, 0.12, 0.28, 0.42)));
    QVERIFY(same(s.handle_color, rgb(0.28, 0.82, 1.0, 0.78)));
    QVERIFY(same(s.handle_active_color, rgb(0.45, 0.92, 1.0, 0.95)));
    QCOMPARE(s.radius, 5);
}

void TestUiTheme::colourings_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<ButtonColoring>("coloring");
    QTest::addColumn<QList<double>>("rgb"); // background, hover, border, text
    auto row = [](const char* name, const ButtonColoring& c, QList<double> v) {
        QTest::newRow(name) << QString::fromLatin1(name) << c << v;
    };
    row("GO", KidsUITheme::go(), {0.11, 0.78, 0.42, 0.18, 0.86, 0.5, 0.52, 0.98, 0.72, 1, 1, 1});
    row("SIGN_IN_GO", KidsUITheme::sign_in_go(),
        {0.14, 0.78, 0.38, 0.22, 0.88, 0.46, 0.05, 0.48, 0.2, 1, 1, 1});
    row("PRIMARY", KidsUITheme::primary(),
        {0.98, 0.56, 0.12, 1.0, 0.66, 0.22, 1.0, 0.88, 0.48, 1, 1, 1});
    row("ACCENT", KidsUITheme::accent(),
        {0.08, 0.62, 0.96, 0.18, 0.72, 1.0, 0.62, 0.94, 1.0, 1, 1, 1});
    row("DANGER", KidsUITheme::danger(),
        {0.84, 0.24, 0.3, 0.94, 0.34, 0.38, 1.0, 0.62, 0.66, 1, 1, 1});
    row("CANCEL", KidsUITheme::cancel(),
        {0.24, 0.36, 0.54, 0.32, 0.46, 0.64, 0.52, 0.68, 0.86, 1, 1, 1});
    row("ACTIVE_TAB", KidsUITheme::active_tab(),
        {0.08, 0.62, 0.96, 0.18, 0.72, 1.0, 1.0, 0.86, 0.32, 1, 1, 1});
    row("INACTIVE_TAB", KidsUITheme::inactive_tab(),
        {0.08, 0.28, 0.54, 0.14, 0.38, 0.66, 0.28, 0.62, 0.9, 0.86, 0.95, 1.0});
}

void TestUiTheme::colourings() {
    QFETCH(QString, name);
    QFETCH(ButtonColoring, coloring);
    QFETCH(QList<double>, rgb);
    const QList<QColor> got{coloring.background, coloring.hover, coloring.border, coloring.text};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(same(got[i], ::rgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2])),
                 qPrintable(QStringLiteral("colour %1").arg(i)));
    // The layouts reach the same constant by its name.
    auto obj = create("QtObject { property var c: KidsUITheme." + name.toLatin1() + " }");
    QVERIFY(obj);
    QCOMPARE(obj->property("c").value<ButtonColoring>(), coloring);
}

void TestUiTheme::newest_style_wins_data() {
    QTest::addColumn<QByteArray>("qml");
    QTest::newRow("plain object") << QByteArray("QtObject { property var buttonStyle }");
    QTest::newRow("toy button") << QByteArray(
        "ToyButton { text: \"Play\"; coloring: KidsUITheme.CANCEL }");
}

void TestUiTheme::newest_style_wins() {
    QFETCH(QByteArray, qml);
    auto button = create(qml);
    QVERIFY(button);
    const ButtonColoring first = KidsUITheme::go(), second = KidsUITheme::danger();
    KidsUITheme::apply_toy_button(button.get(), first.background, first.hover, first.border);
    KidsUITheme::apply_toy_button(button.get(), second.background, second.hover, second.border,
                                  Qt::yellow, 12);
    const auto s = button->property("buttonStyle").value<ButtonStyle>();
    QCOMPARE(s, KidsUITheme::toy_button_style(second.background, second.hover, second.border,
                                              Qt::yellow, 12));

    // Titles and scroll areas take theirs the same way.
    KidsUITheme::style_title_label(button.get(), Qt::red, Qt::black, 30, 4);
    KidsUITheme::style_title_label(button.get(), Qt::green, Qt::black, 18);
    QCOMPARE(button->property("titleStyle").value<TitleStyle>(),
             KidsUITheme::title_style(Qt::green, Qt::black, 18));
    KidsUITheme::style_scroll_container(button.get());
    QCOMPARE(button->property("scrollStyle").value<ScrollStyle>(), KidsUITheme::scroll_style());
}

// A button that cannot be pressed but must not look disabled (EQUIPPED) neither lights up under
// the pointer nor sinks when pressed, and sends no click; an ordinary one does both.
void TestUiTheme::inert_button_keeps_its_resting_look_data() {
    QTest::addColumn<bool>("inert");
    QTest::newRow("ordinary") << false;
    QTest::newRow("inert") << true;
}

void TestUiTheme::inert_button_keeps_its_resting_look() {
    QFETCH(bool, inert);
    auto button =
        create(QByteArray("ToyButton { text: \"EQUIPPED\"; coloring: KidsUITheme.GO; inert: ") +
               (inert ? "true" : "false") + " }");
    QVERIFY(button);
    const auto style = button->property("buttonStyle").value<ButtonStyle>();
    QCOMPARE(button->property("hoverEnabled").toBool(), !inert);
    button->setProperty("down", true);
    const auto look = button->property("currentStyle").value<PanelStyle>();
    QCOMPARE(look, inert ? style.normal : style.pressed);
    QCOMPARE(button->property("textColor").value<QColor>(),
             inert ? style.text_normal : style.text_pressed);
    QVERIFY(button->property("enabled").toBool());
}

void TestUiTheme::gone_control_is_left_alone() {
    QPointer<QObject> control = new QObject;
    delete control;
    QVERIFY(control.isNull());
    const ButtonColoring c = KidsUITheme::go();
    KidsUITheme::apply_toy_button(control, c.background, c.hover, c.border);
    KidsUITheme::apply_coloring(control, c);
    KidsUITheme::style_title_label(control, Qt::white, Qt::black, 20);
    KidsUITheme::style_scroll_container(control);
    // From a layout too: the reference to a destroyed item reads as null.
    auto obj = create("Item {\n"
                      "  property Item gone: Item {}\n"
                      "  function drop() { gone.destroy() }\n"
                      "  function styleIt() { KidsUITheme.apply_coloring(gone, KidsUITheme.GO);"
                      " KidsUITheme.style_title_label(gone, \"white\", \"black\", 20);"
                      " return gone === null }\n"
                      "}");
    QVERIFY(obj);
    QVERIFY(QMetaObject::invokeMethod(obj.get(), "drop"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVariant was_null;
    QVERIFY(QMetaObject::invokeMethod(obj.get(), "styleIt", Q_RETURN_ARG(QVariant, was_null)));
    QVERIFY(was_null.toBool());
}

void TestUiTheme::controls_draw_their_styles() {
    auto root = create("Item {\n"
                       "  property alias button: b\n"
                       "  property alias title: t\n"
                       "  property alias bar: s\n"
                       "  width: 400; height: 300\n"
                       "  ToyButton { id: b; text: \"GO!\"; coloring: KidsUITheme.GO }\n"
                       "  ToyTitle { id: t; text: \"Hi\" }\n"
                       "  ToyStatBar { id: s; width: 200; value: 150; maximum: 100 }\n"
                       "}");
    QVERIFY(root);
    auto* button = root->property("button").value<QQuickItem*>();
    QVERIFY(button);
    QCOMPARE(button->property("currentStyle").value<PanelStyle>(),
             KidsUITheme::coloring_style(KidsUITheme::go()).normal);
    QCOMPARE(button->property("focusPolicy").toInt(), int(Qt::NoFocus));
    // The padding keeps the text inside the margins and border.
    QCOMPARE(button->property("leftPadding").toDouble(), 22.0);
    QCOMPARE(button->property("topPadding").toDouble(), 11.0);
    button->setEnabled(false);
    QCOMPARE(button->property("currentStyle").value<PanelStyle>(),
             KidsUITheme::coloring_style(KidsUITheme::go()).disabled);
    QVERIFY(same(button->property("textColor").value<QColor>(), rgb(0.85, 0.94, 1.0, 0.85)));

    auto* title = root->property("title").value<QQuickItem*>();
    KidsUITheme::style_title_label(title, Qt::yellow, Qt::black, 41, 6);
    auto* label = title->property("label").value<QQuickItem*>();
    QCOMPARE(label->property("font").value<QFont>().pixelSize(), 41);
    QCOMPARE(label->property("color").value<QColor>(), QColor(Qt::yellow));
    QCOMPARE(label->property("style").toInt(), 0); // Text.Normal: no outline

    auto* bar = root->property("bar").value<QQuickItem*>();
    auto* fill = bar->findChild<QQuickItem*>(QStringLiteral("StatFill"));
    QVERIFY(fill);
    QCOMPARE(fill->width(), 200.0);
    QVERIFY(bar->height() >= 14);
    QCOMPARE(bar->acceptedMouseButtons(), Qt::NoButton);
    bar->setProperty("value", -3);
    QCOMPARE(fill->width(), 0.0);
}

QTEST_MAIN(TestUiTheme)
#include "test_ui_theme.moc"
