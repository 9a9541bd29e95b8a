#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>

class QQmlEngine;

namespace gw {

class FrameDriver;

// Shows one screen at a time, by layout path: "scenes/AuthScreen" is the layout
// entry/AuthScreen.qml of the Gillwick.Scenes module (each screen sits in its family's folder;
// a base without the family folders holds its screens at its top). The screen fills the host item
// and becomes the frame driver's current screen; the previous one is removed. A path that names no
// built layout, or a layout that fails to load, is reported on one console line and changes
// nothing.
class ScreenManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString current_path READ current_path NOTIFY screen_changed)

public:
    static constexpr const char* DEFAULT_LAYOUT_BASE = "qrc:/qt/qml/Gillwick/Scenes/";

    ScreenManager(QQmlEngine& engine, FrameDriver* driver = nullptr, QObject* parent = nullptr);
    ~ScreenManager() override;

    // Where screens are placed; they are sized to it.
    void set_host(QQuickItem* host);
    // The folder the layouts are read from (tests point it at their own layouts).
    void set_layout_base(const QUrl& base) { _base = base; }

    // The layout's address for a path, or an empty URL when the path is not a screen path.
    QUrl layout_url(const QString& path) const;

    Q_INVOKABLE bool change_screen(const QString& path);

    QQuickItem* current_screen() const { return _current.data(); }
    QString current_path() const { return _current_path; }

Q_SIGNALS:
    void screen_changed(const QString& path);

private:
    bool _refuse(const QString& path, const QString& why) const;

    QQmlEngine& _engine;
    QPointer<FrameDriver> _driver;
    QPointer<QQuickItem> _host;
    QPointer<QQuickItem> _current;
    QString _current_path;
    QUrl _base{QString::fromLatin1(DEFAULT_LAYOUT_BASE)};
};

} // namespace gw
