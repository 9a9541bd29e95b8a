/*
 * Plays the layer as one sequential group: opacity and progress rise together, then opacity fades.
 * Each tick writes plain fields and emits changed() so the bound layout reads them again. _running
 * holds the group in play, and _stop() drops it before a new run, a hold or destruction.
 */
#include "lobby/LoadingOverlay.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>

namespace gw {

namespace {

QVariantAnimation* animation(QObject* parent, double from, double to, int ms,
                             QEasingCurve::Type easing, std::function<void(double)> apply) {
    auto* a = new QVariantAnimation(parent);
    a->setStartValue(from);
    a->setEndValue(to);
    a->setDuration(ms);
    a->setEasingCurve(easing);
    // The parent group is also the receiver, so apply goes away with it.
    QObject::connect(a, &QVariantAnimation::valueChanged, parent,
                     [apply = std::move(apply)](const QVariant& v) { apply(v.toDouble()); });
    return a;
}

} // namespace

LoadingOverlay::LoadingOverlay(QObject* parent)
    : QObject(parent) {}

LoadingOverlay::~LoadingOverlay() {
    _stop();
}

void LoadingOverlay::build(const QString& title, const QString& subtitle) {
    _built = true;
    _visible = false;
    _title = title;
    _subtitle = subtitle;
    Q_EMIT changed();
}

// Stopping midway emits no finished(), so a run cut before its peak never calls its on_finish.
// Deletion is deferred because on_finish may itself lead here while the group is emitting.
void LoadingOverlay::_stop() {
    if (_running) {
        _running->stop();
        _running->deleteLater();
        _running = nullptr;
    }
}

void LoadingOverlay::show(const QString& title, const QString& subtitle,
                          std::function<void()> on_finish) {
    // With no layer built the callback still runs, at once, so the caller's work goes ahead.
    if (!_built) {
        if (on_finish) {
            on_finish();
        }
        return;
    }
    _stop();
    _title = title;
    _subtitle = subtitle;
    _progress = 8.0;
    _opacity = 0.0;
    _visible = true;
    Q_EMIT changed();

    auto* whole = new QSequentialAnimationGroup(this);
    auto* rise = new QParallelAnimationGroup(whole);
    rise->addAnimation(
        animation(rise, 0.0, 1.0, FADE_IN_MS, QEasingCurve::Linear, [this](double v) {
            _opacity = v;
            Q_EMIT changed();
        }));
    // The longer part sets the peak. OutCubic starts fast: at 260 of 520 ms the bar is at 8 + 92 *
    // 0.875 = 88.5.
    rise->addAnimation(
        animation(rise, 8.0, 100.0, PEAK_MS, QEasingCurve::OutCubic, [this](double v) {
            _progress = v;
            Q_EMIT changed();
        }));
    whole->addAnimation(rise);
    auto* fade = animation(whole, 1.0, 0.0, FADE_OUT_MS, QEasingCurve::Linear, [this](double v) {
        _opacity = v;
        Q_EMIT changed();
    });
    // The peak: the parallel part has finished, the fade is about to start.
    connect(rise, &QAbstractAnimation::finished, this, [on_finish = std::move(on_finish)] {
        if (on_finish) {
            on_finish();
        }
    });
    whole->addAnimation(fade);
    connect(whole, &QAbstractAnimation::finished, this, [this, whole] {
        _visible = false;
        _opacity = 0.0;
        Q_EMIT changed();
        if (_running == whole) {
            _running = nullptr;
        }
        whole->deleteLater();
    });
    _running = whole;
    whole->start();
}

void LoadingOverlay::hold_at_peak() {
    if (!_visible) {
        return;
    }
    // The end handler will not run now, so the layer stays visible until a later show() plays out
    // or build() hides it.
    _stop();
    _opacity = 1.0;
    _progress = 100.0;
    Q_EMIT changed();
}

void LoadingOverlay::advance(double dt) {
    if (!_visible) {
        return;
    }
    _angle += SPIN_RATE * dt;
    Q_EMIT angle_changed();
}

} // namespace gw
