#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace gw {

class MainMenu;
class Rng;

// EditNickModal: the nickname editor of the profile menu.
class NicknameEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the lobby")
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE set_text NOTIFY changed)
    Q_PROPERTY(QString status_text READ status_text NOTIFY changed)
    Q_PROPERTY(bool save_enabled READ save_enabled NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY texts_changed)

public:
    static constexpr int MIN_CHARS = 3;

    explicit NicknameEditor(MainMenu& menu);

    // A word of the language's list, "_" and a whole number 10..99.
    static QString random_nickname(Rng& rng, const QString& lang_code);

    void _open_edit_nick_modal();
    Q_INVOKABLE void press_clear();
    Q_INVOKABLE void press_random();
    Q_INVOKABLE void press_cancel();
    // SaveNickBtn, and Enter in the field.
    Q_INVOKABLE void _on_confirm_edit_nick();
    void apply_language();

    bool visible() const { return _visible; }
    QString text() const { return _text; }
    void set_text(const QString& text);
    QString status_text() const { return _status_text; }
    bool save_enabled() const { return _save_enabled; }
    QVariantMap texts() const { return _texts; }

Q_SIGNALS:
    void changed();
    void texts_changed();
    // The field takes the keyboard focus with the caret at its end.
    void focus_requested();

private:
    MainMenu& _menu;
    bool _visible = false;
    QString _text;
    QString _status_text;
    bool _save_enabled = true;
    QVariantMap _texts;
};

} // namespace gw
