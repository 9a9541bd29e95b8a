/*
 * Builds the Qt Quick view that hosts the screens, and the runtime that drives them. start() makes
 * the view first, because the runtime attaches to its engine and content item, then opens the
 * first screen; show() is a separate call. Until start() has made both objects, view() and
 * runtime() have nothing to refer to. The size helpers are pure arithmetic, and the view's key
 * events pass through eventFilter() on their way to the screens.
 */
#include "app/core/GameWindow.h"

#include "app/core/AppFonts.h"
#include "app/core/ScreenManager.h"
#include "platform/CredentialStore.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdio>
#include <future>

namespace gw {

GameWindow::GameWindow(QGuiApplication& app, const QStringList& args,
                       std::unique_ptr<CredentialStore> credentials, QObject* parent)
    : QObject(parent)
    , _app(app)
    , _args(args)
    , _credentials(std::move(credentials)) {}

GameWindow::~GameWindow() {
    // Screens go before the services they bind to, and the view's engine after both.
    _runtime.reset();
    _view.reset();
}

bool GameWindow::start(QSize size, const QString& first_screen) {
    // The font database fills on a thread of its own while the view and the services are made;
    // the screens need it only when their first text is laid out.
    std::future<QStringList> fonts = std::async(std::launch::async, &AppFonts::load);
    _view = std::make_unique<QQuickView>();
    QQuickView& view = *_view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setTitle(QString::fromLatin1(TITLE));
    // Drawing the icon costs a few frames' time; the first frame does not wait for it.
    connect(
        &view, &QQuickWindow::frameSwapped, this, [this] { _view->setIcon(game_icon()); },
        Qt::SingleShotConnection);
    view.setColor(QColor(6, 40, 84));
    QSize room;
    if (const QScreen* screen = view.screen()) {
        // An available area of 1366x768 leaves a room of 1350x720. Without a screen, room stays a
        // default QSize, which counts as empty and turns the fitting off.
        room = screen->availableSize() - frame_allowance();
    }
    const QSize minimum = fitted_minimum(room);
    view.setMinimumSize(minimum);
    // A request is raised to the minimum before it is fitted: 800x600 becomes 960x600, then
    // shrinks only if the room is smaller.
    view.resize(fitted_size(size.expandedTo(minimum), room));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.installEventFilter(this);

    // The credentials move into the runtime here, so _credentials is null from now on.
    _runtime = std::make_unique<AppRuntime>(_app, _args, std::move(_credentials));
    // Waits for the loader thread; the default font is set and the screens are created only after
    // it has finished.
    fonts.get();
    AppFonts::make_default();
    if (!_runtime->attach(view, *view.engine(), view.contentItem())) {
        return false;
    }
    if (!first_screen.isEmpty() && !_runtime->screens()->change_screen(first_screen)) {
        return false;
    }
    return true;
}

QSize GameWindow::fitted_minimum(QSize room) {
    if (room.isEmpty()) {
        return minimum_size();
    }
    return minimum_size().boundedTo(room);
}

QSize GameWindow::fitted_size(QSize requested, QSize room) {
    if (room.isEmpty() ||
        (requested.width() <= room.width() && requested.height() <= room.height())) {
        return requested;
    }
    const double scale = std::min(double(room.width()) / requested.width(),
                                  double(room.height()) / requested.height());
    const QSize scaled(int(requested.width() * scale), int(requested.height() * scale));
    // 1280x720 in a room of 1000x700 scales by 0.78125 to 1000x562. In 960x360 it scales by 0.5 to
    // 640x360, and the lowered minimum widens that to 960x360, so there the aspect is not kept.
    return scaled.expandedTo(fitted_minimum(room)).boundedTo(room);
}

void GameWindow::show() {
    if (_view) {
        _view->show();
    }
}

void GameWindow::toggle_fullscreen() {
    if (!_view) {
        return;
    }
    // The states are flags, so full screen is found even when combined with maximised.
    // showNormal() clears both.
    if (_view->windowStates() & Qt::WindowFullScreen) {
        _view->showNormal();
    } else {
        _view->showFullScreen();
    }
}

bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Holding F11 down sends repeats, which would flip the mode back and forth; only the first
        // press toggles, and it goes no further.
        if (key->key() == Qt::Key_F11 && !key->isAutoRepeat()) {
            toggle_fullscreen();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QIcon GameWindow::game_icon() {
    QIcon icon;
    QSvgRenderer svg(QString::fromLatin1(ICON_PATH));
    if (!svg.isValid()) {
        return icon;
    }
    for (const int side : {16, 32, 48, 64, 128, 256}) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        // The painter has to finish with the image before its pixels are copied into a pixmap.
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace gw
