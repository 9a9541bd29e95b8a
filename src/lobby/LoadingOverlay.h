#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractAnimation;

namespace gw {

// The lobby's short loading layer: a dimmed full screen with a spinner, two texts and a bar.
// show() plays it for a fixed 0.68 s and calls back once at its 0.52 s peak; its callers tie
// their fetches to that peak.
class LoadingOverlay : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool built READ built NOTIFY changed)
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(double opacity READ opacity NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // The spinner's phase in radians.
    Q_PROPERTY(double angle READ angle NOTIFY angle_changed)

public:
    static constexpr int FADE_IN_MS = 140;
    static constexpr int PEAK_MS = 520;
    static constexpr int FADE_OUT_MS = 160;
    static constexpr double SPIN_RATE = 4.8; // radians per second

    explicit LoadingOverlay(QObject* parent = nullptr);
    ~LoadingOverlay() override;

    // Makes the layer (hidden) with its first texts.
    void build(const QString& title, const QString& subtitle);
    void show(const QString& title, const QString& subtitle, std::function<void()> on_finish);
    // Keeps a shown layer still at its peak (full opacity and bar), without calling back: for
    // still pictures. Nothing happens when it is hidden.
    void hold_at_peak();
    // The spinner turns only while the layer is shown.
    void advance(double dt);

    bool built() const { return _built; }
    bool visible() const { return _visible; }
    double opacity() const { return _opacity; }
    double progress() const { return _progress; }
    QString title() const { return _title; }
    QString subtitle() const { return _subtitle; }
    double angle() const { return _angle; }

Q_SIGNALS:
    void changed();
    void angle_changed();

private:
    void _stop();

    bool _built = false;
    bool _visible = false;
    double _opacity = 0.0;
    double _progress = 8.0;
    QString _title;
    QString _subtitle;
    double _angle = 0.0;
    QPointer<QAbstractAnimation> _running;
};

} // namespace gw
