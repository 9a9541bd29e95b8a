/*
 * Turns a screen path into a layout URL, builds the QML item from it and swaps it in for the one
 * on display. Each check that can refuse a change runs before any member is touched, so a refusal
 * leaves the old screen, its path and the frame driver as they were. The host and the driver are
 * both optional: a screen built before a host is set gets its place later, in set_host.
 */
#include "app/core/ScreenManager.h"

#include "app/core/FrameDriver.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QRegularExpression>
#include <cstdio>

namespace gw {

namespace {

// Screen paths name a layout by its class name; the folder is the screen's family.
const QRegularExpression& screen_path_pattern() {
    // The name must start with a capital and hold no further slash: "scenes/MainMenu" captures
    // "MainMenu", while "scenes/mainMenu" and "scenes/lobby/MainMenu" don't match.
    static const QRegularExpression re(QStringLiteral("^scenes/([A-Z][A-Za-z0-9_]*)$"));
    return re;
}

QString screen_family(const QString& name) {
    if (name == QLatin1String("SplashScreen") || name == QLatin1String("AuthScreen")) {
        return QStringLiteral("entry/");
    }
    if (name == QLatin1String("MainMenu")) {
        return QStringLiteral("lobby/");
    }
    if (name == QLatin1String("ArenaGame")) {
        return QStringLiteral("arena/");
    }
    // An unlisted name gets no folder, so its file is looked for directly in the base.
    return {};
}

// QFile wants resources as ":/qt/...", so the URL's path gets a colon in front. Schemes other than
// qrc and local files count as absent.
bool layout_exists(const QUrl& url) {
    if (url.scheme() == QLatin1String("qrc")) {
        return QFile::exists(QLatin1Char(':') + url.path());
    }
    if (url.isLocalFile()) {
        return QFile::exists(url.toLocalFile());
    }
    return false;
}

} // namespace

ScreenManager::ScreenManager(QQmlEngine& engine, FrameDriver* driver, QObject* parent)
    : QObject(parent)
    , _engine(engine)
    , _driver(driver) {}

ScreenManager::~ScreenManager() {
    if (_driver && _current && _driver->screen() == _current) {
        _driver->set_screen(nullptr);
    }
    delete _current.data();
}

void ScreenManager::set_host(QQuickItem* host) {
    _host = host;
    if (_current && host) {
        _current->setParentItem(host);
        QQmlProperty(_current.data(), QStringLiteral("anchors.fill"))
            .write(QVariant::fromValue(host));
    }
}

QUrl ScreenManager::layout_url(const QString& path) const {
    const auto m = screen_path_pattern().match(path);
    if (!m.hasMatch()) {
        return {};
    }
    const QString name = m.captured(1);
    const QString file = name + QStringLiteral(".qml");
    // Resolving replaces whatever follows the base's last slash, so the base must end in one:
    // ".../Scenes/" gives ".../Scenes/lobby/MainMenu.qml", but ".../Scenes" would lose its last
    // folder.
    const QUrl in_family = _base.resolved(QUrl(screen_family(name) + file));
    if (layout_exists(in_family)) {
        return in_family;
    }
    // A base of flat layouts (the tests' own) holds the screen at its top.
    const QUrl flat = _base.resolved(QUrl(file));
    // With neither file present the family address is returned, so that change_screen can name it
    // in its message.
    return layout_exists(flat) ? flat : in_family;
}

bool ScreenManager::_refuse(const QString& path, const QString& why) const {
    std::fprintf(stderr, "[ScreenManager] Cannot show \"%s\": %s\n", qPrintable(path),
                 qPrintable(why));
    return false;
}

bool ScreenManager::change_screen(const QString& path) {
    const QUrl url = layout_url(path);
    if (url.isEmpty()) {
        return _refuse(path, QStringLiteral("not a screen path (scenes/Name)"));
    }
    if (!layout_exists(url)) {
        return _refuse(path,
                       QStringLiteral("no such layout in this build (%1)").arg(url.toString()));
    }
    QQmlComponent component(&_engine, url, QQmlComponent::PreferSynchronous);
    if (component.isError()) {
        return _refuse(path, component.errorString().trimmed().replace(QLatin1Char('\n'),
                                                                       QLatin1String("; ")));
    }
    QObject* created = component.beginCreate(_engine.rootContext());
    auto* item = qobject_cast<QQuickItem*>(created);
    // The cast is null both when creation failed and when the root is some other kind of object;
    // deleting a null pointer is harmless.
    if (!item) {
        delete created;
        return _refuse(path, component.isError()
                                 ? component.errorString().trimmed().replace(QLatin1Char('\n'),
                                                                             QLatin1String("; "))
                                 : QStringLiteral("the layout's root is not an item"));
    }
    // Placed before completion, so the screen finds its window and size when it completes.
    if (_host) {
        item->setParentItem(_host);
    }
    component.completeCreate();
    if (_host) {
        QQmlProperty(item, QStringLiteral("anchors.fill")).write(QVariant::fromValue(_host.data()));
    }
    // The manager deletes screens itself, so the QML garbage collector must not.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);

    QQuickItem* previous = _current.data();
    _current = item;
    _current_path = path;
    if (_driver) {
        _driver->set_screen(item);
    }
    if (previous) {
        previous->setVisible(false);
        previous->setParentItem(nullptr);
        // The old screen may be the one whose handler asked for the change.
        previous->deleteLater();
    }
    // Emitted last, so listeners already read the new screen and path.
    Q_EMIT screen_changed(path);
    return true;
}

} // namespace gw
