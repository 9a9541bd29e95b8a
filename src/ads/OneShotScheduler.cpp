/*
 * Supplies timers and value animations driven by Qt's event loop. Both calls return at once and
 * tie the work to the context object, so a callback that captures the context does not run after
 * its destruction.
 */
#include "ads/OneShotScheduler.h"

#include <QTimer>
#include <QVariantAnimation>

namespace gw {

QtOneShotScheduler& QtOneShotScheduler::instance() {
    static QtOneShotScheduler scheduler;
    return scheduler;
}

void QtOneShotScheduler::after(int ms, QObject* context, std::function<void()> fn) {
    QTimer::singleShot(ms, context, std::move(fn));
}

void QtOneShotScheduler::animate(int ms, QObject* context, std::function<void(double)> on_value) {
    // Parented to the context, so the animation dies with it.
    auto* animation = new QVariantAnimation(context);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(ms);
    QObject::connect(animation, &QVariantAnimation::valueChanged, context,
                     [on_value](const QVariant& v) { on_value(v.toDouble()); });
    // The animation frees itself when it ends.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace gw
