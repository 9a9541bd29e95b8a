/*
 * Holds one pending action behind a sum. ask() stores the action and draws two numbers,
 * press_check() compares the typed answer with their sum and then runs the action, and
 * press_cancel() drops it. The texts, the answer and the visibility share one change signal, so a
 * layout rereads them together.
 */
#include "ui/ParentalGate.h"

#include "audio/AudioManager.h"
#include "localization/LocalizationManager.h"

namespace gw {

ParentalGate::ParentalGate(QObject* parent)
    : QObject(parent) {}

void ParentalGate::set_lang(LocalizationManager* lang) {
    // Without this, the previous manager's language changes would still reach this gate.
    disconnect(_lang_link);
    _lang = lang;
    if (lang) {
        _lang_link =
            connect(lang, &LocalizationManager::language_changed, this, &ParentalGate::changed);
    }
    Q_EMIT changed();
}

QString ParentalGate::_t(const char* key, const QVariantList& args) const {
    return _lang ? _lang->t(QString::fromLatin1(key), args) : QString::fromLatin1(key);
}

void ParentalGate::_click() {
    if (_audio) {
        _audio->play_sound(QStringLiteral("click"));
    }
}

void ParentalGate::_new_sum() {
    _first = int(_rng.randi_range(LOWEST, HIGHEST));
    _second = int(_rng.randi_range(LOWEST, HIGHEST));
    // Digits typed for the old sum must not be checked against the new one.
    _answer.clear();
}

void ParentalGate::ask(QObject* context, std::function<void()> on_pass) {
    _context = context;
    // A QPointer turns null when its object dies, so this flag tells a dead context from none
    // given.
    _has_context = context != nullptr;
    _on_pass = std::move(on_pass);
    _wrong = false;
    _new_sum();
    _visible = true;
    Q_EMIT changed();
}

void ParentalGate::press_check() {
    if (!_visible || _answer.isEmpty()) {
        return;
    }
    _click();
    // With 12 and 49 the answer is 61; "061" passes too, since toInt() drops the leading zero.
    if (_answer.toInt() != _first + _second) {
        _wrong = true;
        _new_sum();
        Q_EMIT changed();
        return;
    }
    _visible = false;
    // The action leaves the member before it runs, so it may call ask() again without losing the
    // new action.
    std::function<void()> action = std::move(_on_pass);
    _on_pass = nullptr;
    const bool context_alive = !_has_context || _context;
    Q_EMIT changed();
    if (action && context_alive) {
        action();
    }
}

void ParentalGate::press_cancel() {
    if (!_visible) {
        return;
    }
    _click();
    _visible = false;
    _on_pass = nullptr;
    Q_EMIT changed();
}

void ParentalGate::set_answer(const QString& typed) {
    QString digits;
    for (const QChar c : typed) {
        // Compares with ASCII digits, as QChar::isDigit() would also take other scripts' digits;
        // "1a2345" becomes "123".
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < ANSWER_MAX_DIGITS) {
            digits.append(c);
        }
    }
    if (digits == _answer) {
        return;
    }
    _answer = digits;
    Q_EMIT changed();
}

QString ParentalGate::title_text() const {
    return _t("gate_title");
}

QString ParentalGate::question_text() const {
    return _t("gate_question", {_first, _second});
}

QString ParentalGate::message() const {
    return _t(_wrong ? "gate_wrong" : "gate_hint");
}

QString ParentalGate::check_text() const {
    return _t("gate_check");
}

QString ParentalGate::cancel_text() const {
    return _t("btn_cancel");
}

} // namespace gw
