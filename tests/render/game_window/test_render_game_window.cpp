// The game window in a real X window: its title, icon and sizes, F11, and the fonts (colour
// emoji and Turkish letters in the rounded face).
#include "app/core/AppFonts.h"
#include "app/core/GameWindow.h"
#include "core/Storage.h"
#include "platform/CredentialStore.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)

using namespace gw;

namespace {

bool wait_exposed(QWindow& w) {
    return QTest::qWaitFor([&] { return w.isExposed(); }, 5000);
}

// The picture of one line of text in the application's font.
QImage draw_text(const QString& text, int pixel_size) {
    QQuickView view;
    view.setColor(Qt::white);
    view.resize(360, 160);
    QQmlComponent component(view.engine());
    component.setData(QStringLiteral("import QtQuick\nText { x: 20; y: 20; color: \"black\"; "
                                     "font.pixelSize: %1; text: \"%2\" }\n")
                          .arg(pixel_size)
                          .arg(text)
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/font_probe.qml")));
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item) {
        return {};
    }
    view.setContent(QUrl(), &component, item);
    view.show();
    if (!wait_exposed(view)) {
        return {};
    }
    QTest::qWait(100);
    return view.grabWindow();
}

// Saturated pixels whose four neighbours are saturated too: the inside of a colour glyph, not the
// one-pixel colour fringes of sub-pixel smoothing.
int colour_area(const QImage& image) {
    auto saturated = [&image](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.hsvSaturation() > 120 && c.value() > 80;
    };
    int count = 0;
    for (int y = 1; y + 1 < image.height(); ++y) {
        for (int x = 1; x + 1 < image.width(); ++x) {
            count += saturated(x, y) && saturated(x - 1, y) && saturated(x + 1, y) &&
                             saturated(x, y - 1) && saturated(x, y + 1)
                         ? 1
                         : 0;
        }
    }
    return count;
}

} // namespace

class TestRenderGameWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_data.isValid());
        Storage::set_data_dir(_data.path());
        AppFonts::install();
    }

    void window_shape() {
        GameWindow window(*qApp, {}, std::make_unique<MemoryCredentialStore>());
        QVERIFY(window.start(GameWindow::default_size(), QString()));
        QQuickView& view = window.view();
        QCOMPARE(view.title(), QStringLiteral("Gillwick"));
        QCOMPARE(view.size(), QSize(1280, 720));
        QCOMPARE(view.minimumSize(), QSize(960, 540));
        window.show();
        QVERIFY(wait_exposed(view));
        // The icon follows the first frame.
        QTRY_VERIFY(!view.icon().isNull());
        QVERIFY(view.icon().availableSizes().contains(QSize(256, 256)));
        QVERIFY(!GameWindow::game_icon().pixmap(48).isNull());
        // F11 goes to full screen and back; other keys leave the window alone.
        QKeyEvent other(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &other);
        QVERIFY(!(view.windowStates() & Qt::WindowFullScreen));
        QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &f11);
        QTRY_VERIFY(view.windowStates() & Qt::WindowFullScreen);
        QCoreApplication::sendEvent(&view, &f11);
        QTRY_VERIFY(!(view.windowStates() & Qt::WindowFullScreen));
        // Asked for less than the minimum, it opens at the minimum.
        GameWindow small(*qApp, {}, std::make_unique<MemoryCredentialStore>());
        QVERIFY(small.start(QSize(640, 360), QString()));
        QCOMPARE(small.view().size(), QSize(960, 540));
    }

    void text_face_is_rounded_with_turkish_letters() {
        const QFont font = QGuiApplication::font();
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Quicksand"));
        QFontMetrics metrics(font);
        for (const QChar c : QStringLiteral("ğüşıöçĞÜŞİÖÇ")) {
            QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
        }
    }

    void emoji_are_drawn_in_colour() {
        const QImage shot = draw_text(QStringLiteral("🐠🌊"), 64);
        QVERIFY(!shot.isNull());
        // Black text on white has no coloured area unless a colour glyph was drawn.
        const int coloured = colour_area(shot);
        QVERIFY2(coloured > 200, qPrintable(QString::number(coloured)));
        const int plain = colour_area(draw_text(QStringLiteral("Şimşek Balık"), 40));
        QVERIFY2(plain < 20, qPrintable(QString::number(plain)));
    }

private:
    QTemporaryDir _data;
};

QTEST_MAIN(TestRenderGameWindow)
#include "test_render_game_window.moc"
