/*
 * Runs a timed ad card as a small state machine. start() schedules every step up front, and no
 * step is ever unscheduled; instead each one checks _open when it fires and does nothing once the
 * card is closed. Both endings go through _close(), which sets _answered so that finished is sent
 * once and the card cannot be started again.
 */
#include "ads/SimulatedAd.h"

#include "ads/OneShotScheduler.h"
#include "localization/LocalizationManager.h"

namespace gw {

SimulatedAd::SimulatedAd(const LocalizationManager& lang, OneShotScheduler& scheduler,
                         const QString& context_title, QObject* parent)
    : QObject(parent)
    , _lang(lang)
    , _scheduler(scheduler)
    , _title(context_title.isEmpty() ? lang.t(QStringLiteral("ad_modal_default")) : context_title)
    , _description(lang.t(QStringLiteral("ad_modal_desc")))
    , _cancel_text(lang.t(QStringLiteral("ad_cancel"))) {
    _set_seconds_left(2);
}

void SimulatedAd::start() {
    if (_open || _answered) {
        return;
    }
    _open = true;
    Q_EMIT changed();
    _scheduler.animate(FILL_MS, this, [this](double v) {
        if (_open && v != _progress) {
            _progress = v;
            Q_EMIT progress_changed();
        }
    });
    _scheduler.after(COUNTDOWN_MS, this, [this] {
        if (_open) {
            _set_seconds_left(1);
            Q_EMIT changed();
        }
    });
    // The reward text shows from 1500 ms to 1750 ms, and cancel() has no effect in that time.
    _scheduler.after(DONE_MS, this, [this] { _show_done(); });
    _scheduler.after(CLOSE_MS, this, [this] { _close(true); });
}

void SimulatedAd::cancel() {
    if (_open && _cancel_visible) {
        _close(false);
    }
}

void SimulatedAd::_set_seconds_left(int seconds) {
    _time_left_text = _lang.t(QStringLiteral("ad_time_left"), {seconds});
}

void SimulatedAd::_show_done() {
    if (!_open) {
        return;
    }
    _done = true;
    _description = _lang.t(QStringLiteral("ad_done_short"));
    _cancel_visible = false;
    Q_EMIT changed();
}

void SimulatedAd::_close(bool reward_granted) {
    if (!_open || _answered) {
        return;
    }
    // State is final before the signals go out, so a slot that calls back in finds the card
    // closed.
    _open = false;
    _answered = true;
    _cancel_visible = false;
    Q_EMIT changed();
    Q_EMIT finished(reward_granted);
}

} // namespace gw
