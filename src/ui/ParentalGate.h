#pragma once

#include "core/Rng.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace gw {

class AudioManager;
class LocalizationManager;

// A grown-up check before the game hands the player to something outside it (the mail client
// for a deletion request, the browser for Google sign-in): a sum of two two-digit numbers to
// type. A right answer runs what was asked for once; a wrong one says so and asks a new sum;
// cancelling runs nothing. Its layout is scenes/kit/ParentalGate.qml.
class ParentalGate : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ParentalGateController)
    QML_UNCREATABLE("Owned by the screen that leaves the app")
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString title_text READ title_text NOTIFY changed)
    Q_PROPERTY(QString question_text READ question_text NOTIFY changed)
    Q_PROPERTY(QString answer READ answer WRITE set_answer NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString check_text READ check_text NOTIFY changed)
    Q_PROPERTY(QString cancel_text READ cancel_text NOTIFY changed)

public:
    static constexpr int LOWEST = 12;
    static constexpr int HIGHEST = 49;
    static constexpr int ANSWER_MAX_DIGITS = 3;

    explicit ParentalGate(QObject* parent = nullptr);

    void set_lang(LocalizationManager* lang);
    void set_audio(AudioManager* audio) { _audio = audio; }
    void set_rng_seed(std::uint64_t seed) { _rng.seed(seed); }

    // Shows the check; `on_pass` runs once after a right answer, and only while `context`
    // exists. A new question replaces one still open (its action never runs).
    void ask(QObject* context, std::function<void()> on_pass);
    Q_INVOKABLE void press_check();
    Q_INVOKABLE void press_cancel();

    bool visible() const { return _visible; }
    QString title_text() const;
    QString question_text() const;
    QString answer() const { return _answer; }
    // Keeps digits only, at most three.
    void set_answer(const QString& typed);
    QString message() const;
    QString check_text() const;
    QString cancel_text() const;
    int first() const { return _first; }
    int second() const { return _second; }

Q_SIGNALS:
    void changed();

private:
    void _new_sum();
    QString _t(const char* key, const QVariantList& args = {}) const;
    void _click();

    QPointer<LocalizationManager> _lang;
    QPointer<AudioManager> _audio;
    QMetaObject::Connection _lang_link;
    Rng _rng = Rng::from_entropy();
    bool _visible = false;
    int _first = 0;
    int _second = 0;
    QString _answer;
    bool _wrong = false;
    QPointer<QObject> _context;
    bool _has_context = false;
    std::function<void()> _on_pass;
};

} // namespace gw
