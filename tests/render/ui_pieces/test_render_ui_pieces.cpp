// Draws the toy controls and the help modal in a real window, in both languages, at the
// smallest window, a desktop and a phone size and on every tab, and checks what a player sees:
// a picture that is not blank, every named part drawn, and every button's text inside its
// button. With GILLWICK_UI_SHOTS=DIR the pictures are written there to look at.
#include "../../support/UiServices.h"
#include "ui/HelpLegalModal.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Builds a QML scene from a string, shows it in a QQuickView and judges it both by pixels and by
// item geometry. The two macros pull in the statically linked modules that the scene imports. Each
// data row sets the language on the shared services, exposes them to a fresh view's engine and
// only then creates the scene, because its bindings read Lang. The showcase is grabbed and checked
// first, then the modal is opened on each tab and grabbed again. Items are found by objectName, so
// the names in the QML and in the checks must match.
Q_IMPORT_QML_PLUGIN(Gillwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)

using namespace gw;

namespace {

// The object names are what pieces() looks up. The panel is capped at 760 pixels: even at 960
// wide, 960 - 60 = 900 exceeds the cap, so the tested sizes all give the same width. One stat bar
// gets 140 of 100 to cover a value above its maximum, and twelve rows of 18 pixel text need more
// than the 120 pixels preferred for the scroll area. The modal is declared last, so it stacks over
// the panel.
const char* SHOWCASE = R"(
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Scenes

Item {
    id: root
    property bool tr: Lang.current_lang === "tr"
    KidsOceanBackdrop { objectName: "Backdrop"; anchors.fill: parent; running: false }

    ToyPanel {
        objectName: "ShowcasePanel"
        x: 30; y: 30
        contentInset: 16
        width: Math.min(parent.width - 60, 760)
        ColumnLayout {
            anchors.fill: parent
            spacing: 14
            ToyTitle { objectName: "ShowcaseTitle"; text: root.tr ? "OYUNCAK DÜĞMELER 🐠" : "TOY BUTTONS 🐠"
                       titleStyle: KidsUITheme.title_style("#fde047", "black", 30) }
            Flow {
                Layout.fillWidth: true
                spacing: 10
                ToyButton { objectName: "ShowGo"; text: root.tr ? "OYNA" : "PLAY"; coloring: KidsUITheme.GO }
                ToyButton { text: root.tr ? "Misafir Oyna" : "Play as Guest"; coloring: KidsUITheme.SIGN_IN_GO }
                ToyButton { text: root.tr ? "Oda Kur" : "Create Room"; coloring: KidsUITheme.PRIMARY }
                ToyButton { text: root.tr ? "Seç" : "Select"; coloring: KidsUITheme.ACCENT }
                ToyButton { text: root.tr ? "Temizle" : "Clear"; coloring: KidsUITheme.DANGER }
                ToyButton { text: root.tr ? "İptal" : "Cancel"; coloring: KidsUITheme.CANCEL }
                ToyButton { text: root.tr ? "Odalar" : "Rooms"; coloring: KidsUITheme.ACTIVE_TAB }
                ToyButton { text: root.tr ? "Pazar" : "Market"; coloring: KidsUITheme.INACTIVE_TAB }
                ToyButton { objectName: "ShowDisabled"; text: root.tr ? "Kilitli 🔒" : "Locked 🔒"; coloring: KidsUITheme.GO; enabled: false }
            }
            ToyInput { objectName: "ShowInput"; Layout.fillWidth: true
                       placeholderText: root.tr ? "Takma adın..." : "Your nickname..." }
            ToyInput { Layout.fillWidth: true; text: "Şirin Balık ığüöç" }
            RowLayout {
                Layout.fillWidth: true
                Text { text: "XP"; color: "white"; font.family: KidsUITheme.FONT_FAMILY; font.bold: true; font.pixelSize: 18 }
                ToyStatBar { objectName: "ShowBar"; fillColor: "#4ade80"; value: 65; maximum: 100 }
                ToyStatBar { fillColor: "#fbbf24"; value: 140; maximum: 100 }
            }
            ToyPanel {
                panelStyle: KidsUITheme.pill_box(Qt.rgba(0.02, 0.1, 0.24, 0.9), "#38bdf8")
                Text { text: root.tr ? "Hap kutu 💊" : "Pill box 💊"; color: "white"; font.family: KidsUITheme.FONT_FAMILY; font.pixelSize: 18; font.bold: true }
            }
            ToyScrollArea {
                objectName: "ShowScroll"
                Layout.fillWidth: true
                Layout.preferredHeight: 120
                contentHeight: list.height
                Column {
                    id: list
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: 12
                        Text { text: (root.tr ? "Satır " : "Row ") + (index + 1); color: "white"
                               font.family: KidsUITheme.FONT_FAMILY; font.pixelSize: 18 }
                    }
                }
            }
        }
    }
    HelpLegalModal { objectName: "Modal" }
}
)";

// Walks the visual tree (childItems), not the QObject tree, parent before children and the start
// item included.
QList<QQuickItem*> all_items(QQuickItem* item) {
    QList<QQuickItem*> out{item};
    for (QQuickItem* child : item->childItems())
        out += all_items(child);
    return out;
}

// With duplicate names the first in parent-first order wins, so searching from the modal keeps a
// common name such as "Title" from matching something outside it.
QQuickItem* find_item(QQuickItem* root, const QString& name) {
    for (QQuickItem* i : all_items(root))
        if (i->objectName() == name)
            return i;
    return nullptr;
}

// True when the item's rectangle in the picture holds more than one colour.
bool drawn(const QImage& img, QQuickItem* item) {
    // The scene rectangle is rounded outwards to whole pixels and clipped to the picture: an item
    // at x 950 that is 100 wide keeps only columns 950 to 959 of a 960 pixel picture. An item
    // wholly outside ends up empty and counts as not drawn.
    const QRect r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
                        .toAlignedRect()
                        .intersected(img.rect());
    if (r.isEmpty())
        return false;
    const QRgb first = img.pixel(r.topLeft());
    // QRect's right() and bottom() are the last pixels inside, hence <=. Every second pixel in
    // both directions is sampled, which is a quarter of the area.
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            if (img.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

class TestRenderUiPieces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pieces_data();
    void pieces();

private:
    // Shared by all rows, so a language set by one row stays until the next one sets its own. It
    // outlives each row's local view, whose engine holds plain pointers to these services.
    std::unique_ptr<test::UiServices> _services;
};

void TestRenderUiPieces::initTestCase() {
    _services = std::make_unique<test::UiServices>();
}

void TestRenderUiPieces::pieces_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QSize>("size");
    // Two languages times three sizes give six rows, named like "en 960x540".
    for (const QString& lang : {QStringLiteral("en"), QStringLiteral("tr")})
        for (const QSize size : {QSize(960, 540), QSize(1280, 720), QSize(2400, 1080)})
            QTest::newRow(qPrintable(
                QStringLiteral("%1 %2x%3").arg(lang).arg(size.width()).arg(size.height())))
                << lang << size;
}

void TestRenderUiPieces::pieces() {
    QFETCH(QString, lang);
    QFETCH(QSize, size);
    _services->lang->set_language(lang);
    QQuickView view;
    _services->expose_to(*view.engine(), QStringLiteral("support@gillwick.example"));
    QQmlComponent c(view.engine());
    c.setData(SHOWCASE, QUrl());
    auto* root = qobject_cast<QQuickItem*>(c.create());
    // create() returns null when the QML has an error or an import is not found; the component's
    // error text then becomes the failure message.
    QVERIFY2(root, qPrintable(c.errorString()));
    view.setContent(QUrl(), &c, root);
    // The root item follows the window size, so the anchors and the panel width inside the scene
    // react to the row's size.
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QString shots = qEnvironmentVariable("GILLWICK_UI_SHOTS");

    auto check_buttons = [&] {
        for (QQuickItem* i : all_items(root)) {
            // Buttons are recognised by having a buttonStyle property, not by type. isVisible() is
            // also false when an ancestor is hidden, so controls inside a hidden parent are
            // skipped.
            if (!i->isVisible() || !i->property("buttonStyle").isValid())
                continue;
            auto* text = i->property("contentItem").value<QQuickItem*>();
            QVERIFY(text);
            const double w = text->property("contentWidth").toDouble();
            const double h = text->property("contentHeight").toDouble();
            // contentWidth is the space the text really takes, while width() is what the layout
            // gave it. One pixel of excess is allowed: in a 100 pixel label, 100.6 passes and
            // 101.5 fails. The height is compared with the whole button, not with the label.
            QVERIFY2(w <= text->width() + 1 && h <= i->height(),
                     qPrintable(i->property("text").toString()));
        }
    };

    QImage showcase = view.grabWindow();
    QVERIFY(!showcase.isNull());
    for (const char* name : {"Backdrop", "ShowcasePanel", "ShowcaseTitle", "ShowGo", "ShowDisabled",
                             "ShowInput", "ShowBar", "ShowScroll"})
        QVERIFY2(drawn(showcase, find_item(root, QLatin1String(name))), name);
    check_buttons();
    // An unset variable reads as an empty string and writes nothing. QImage::save() does not
    // create folders, so the directory has to exist beforehand.
    if (!shots.isEmpty())
        showcase.save(QDir(shots).filePath(QStringLiteral("controls-%1-%2x%3.png")
                                               .arg(lang)
                                               .arg(size.width())
                                               .arg(size.height())));

    QQuickItem* modal = find_item(root, QStringLiteral("Modal"));
    QVERIFY(modal);
    for (int tab = 0; tab < 4; ++tab) {
        // An untyped parameter of a QML function is a QVariant, so the tab must be passed as one;
        // otherwise no method matches and invokeMethod() returns false.
        QVERIFY(QMetaObject::invokeMethod(modal, "open", Q_ARG(QVariant, tab)));
        const QImage img = view.grabWindow();
        for (const char* name : {"Card", "Title", "CloseHeaderBtn", "TabFaqBtn", "TabDataBtn",
                                 "ContentPanel", "ContentLabel", "SupportLabel", "CloseBtn"})
            QVERIFY2(drawn(img, find_item(modal, QLatin1String(name))), name);
        QQuickItem* del = find_item(modal, QStringLiteral("DeleteRequestBtn"));
        // The delete request button belongs to tabs 1 and 3 only, so its absence on 0 and 2 is
        // checked as well.
        QCOMPARE(del->isVisible(), tab == 1 || tab == 3);
        if (del->isVisible())
            QVERIFY(drawn(img, del));
        check_buttons();
        if (!shots.isEmpty())
            img.save(QDir(shots).filePath(QStringLiteral("help-tab%1-%2-%3x%4.png")
                                              .arg(tab)
                                              .arg(lang)
                                              .arg(size.width())
                                              .arg(size.height())));
    }
}

// The Q_OBJECT class is declared in a .cpp, so its moc output has to be included here or the test
// does not link.
QTEST_MAIN(TestRenderUiPieces)
#include "test_render_ui_pieces.moc"
