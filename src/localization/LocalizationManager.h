#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

namespace gw {

// The global text service (`Lang`): the current language, its file, display texts by key, and
// the names of the playable fish and the permanent rooms in the current language.
class LocalizationManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString current_lang READ current_lang NOTIFY language_changed)

public:
    static constexpr const char* LANG_FILE = "fish_lang.json";

    // Reads the language file; sends nothing and writes nothing.
    explicit LocalizationManager(QObject* parent = nullptr);

    QString current_lang() const { return _current_lang; }

    // The key's template in the current language (English, then the key itself, when missing),
    // filled from args; with no args the template comes back untouched.
    Q_INVOKABLE QString t(const QString& key, const QVariantList& args = {}) const;
    Q_INVOKABLE void set_language(const QString& code);
    Q_INVOKABLE void toggle_language();

    Q_INVOKABLE QString fish_name(const QString& fish_id, const QString& fallback = {}) const;
    Q_INVOKABLE QString fish_desc(const QString& fish_id, const QString& fallback = {}) const;
    Q_INVOKABLE QString fish_ability(const QString& fish_id, const QString& fallback = {}) const;
    Q_INVOKABLE QString room_name(const QString& room_id, const QString& fallback = {}) const;

Q_SIGNALS:
    void language_changed(const QString& lang);

private:
    void _load();
    void _save() const;

    QString _current_lang = QStringLiteral("en");
};

} // namespace gw
