#pragma once

#include <QObject>
#include <QString>

namespace gw {

class LocalizationManager;
class OneShotScheduler;

// One simulated rewarded ad: the state behind the overlay card. It runs 1.75 s on one-shot
// timers and answers exactly once through `finished`: true when it ran to the end, false when
// the player cancelled it. The overlay layout binds to the properties and calls cancel().
class SimulatedAd : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool open READ is_open NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(bool done READ is_done NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY progress_changed)
    Q_PROPERTY(QString time_left_text READ time_left_text NOTIFY changed)
    Q_PROPERTY(bool cancel_visible READ cancel_visible NOTIFY changed)
    Q_PROPERTY(QString cancel_text READ cancel_text CONSTANT)

public:
    static constexpr int FILL_MS = 1500;
    static constexpr int COUNTDOWN_MS = 750;
    static constexpr int DONE_MS = 1500;
    static constexpr int CLOSE_MS = 1750;

    // An empty context title shows the default title.
    SimulatedAd(const LocalizationManager& lang, OneShotScheduler& scheduler,
                const QString& context_title, QObject* parent = nullptr);

    // Puts the card up and schedules its steps.
    void start();
    // Closes the card and answers false; only while the cancel button is offered.
    Q_INVOKABLE void cancel();

    bool is_open() const { return _open; }
    QString title() const { return _title; }
    QString description() const { return _description; }
    bool is_done() const { return _done; }
    double progress() const { return _progress; }
    QString time_left_text() const { return _time_left_text; }
    bool cancel_visible() const { return _cancel_visible; }
    QString cancel_text() const { return _cancel_text; }

Q_SIGNALS:
    void changed();
    void progress_changed();
    // Sent once, when the card is removed.
    void finished(bool reward_granted);

private:
    void _set_seconds_left(int seconds);
    void _show_done();
    void _close(bool reward_granted);

    const LocalizationManager& _lang;
    OneShotScheduler& _scheduler;
    QString _title;
    QString _description;
    QString _time_left_text;
    QString _cancel_text;
    double _progress = 0.0;
    bool _open = false;
    bool _done = false;
    bool _cancel_visible = true;
    bool _answered = false;
};

} // namespace gw
