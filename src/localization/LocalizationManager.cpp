/*
 * Keeps the chosen language and resolves texts through the static tables, falling back step by
 * step when one is missing. The constructor loads the saved code; after that set_language() is the
 * one place that changes it, writes the file and sends the signal. _current_lang holds "en" or
 * "tr" at any time, which the lookups rely on.
 */
#include "localization/LocalizationManager.h"

#include "core/JsonRead.h"
#include "core/Storage.h"
#include "localization/FishTexts.h"
#include "localization/PermanentRooms.h"
#include "localization/StringTables.h"
#include "localization/TemplateFormat.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace gw {
namespace {

bool is_known(const QString& code) {
    return code == QLatin1String("en") || code == QLatin1String("tr");
}

} // namespace

LocalizationManager::LocalizationManager(QObject* parent)
    : QObject(parent) {
    _load();
}

void LocalizationManager::_load() {
    // Set first, so a missing file or an unknown code leaves English.
    _current_lang = QStringLiteral("en");
    const std::optional<QJsonObject> root = Storage::read_object(QString::fromLatin1(LANG_FILE));
    if (!root) {
        return;
    }
    const QString code = json::read_string(*root, QLatin1String("lang"), QStringLiteral("en"));
    if (is_known(code)) {
        _current_lang = code;
    }
}

void LocalizationManager::_save() const {
    QJsonObject root;
    root.insert(QStringLiteral("lang"), _current_lang);
    // A failed write is silent: the change still holds for this run.
    Storage::write(QString::fromLatin1(LANG_FILE),
                   QJsonDocument(root).toJson(QJsonDocument::Compact));
}

QString LocalizationManager::t(const QString& key, const QVariantList& args) const {
    QString tmpl = StringTables::lookup(_current_lang, key);
    // Tested with isNull(), as a null string marks a missing key; isEmpty() would also replace a
    // text that is present but blank.
    if (tmpl.isNull()) {
        tmpl = StringTables::lookup(QStringLiteral("en"), key);
    }
    if (tmpl.isNull()) {
        tmpl = key;
    }
    if (args.isEmpty()) {
        return tmpl;
    }
    return TemplateFormat::format(tmpl, args);
}

void LocalizationManager::set_language(const QString& code) {
    // An unknown code means English, not "no change": "de" sent while Turkish is on switches to
    // English.
    const QString next = is_known(code) ? code : QStringLiteral("en");
    if (next == _current_lang) {
        return;
    }
    // The field is set and saved before the signal, so slots that read texts back get the new
    // language.
    _current_lang = next;
    _save();
    Q_EMIT language_changed(_current_lang);
}

void LocalizationManager::toggle_language() {
    set_language(_current_lang == QLatin1String("en") ? QStringLiteral("tr")
                                                      : QStringLiteral("en"));
}

QString LocalizationManager::fish_name(const QString& fish_id, const QString& fallback) const {
    // A known fish whose name is empty gives the fallback even if that is empty too; only an
    // unknown id can come back as the name itself.
    if (FishTexts::has_fish(fish_id)) {
        if (auto name = FishTexts::text(fish_id, _current_lang, FishTexts::Field::Name)) {
            return name->isEmpty() ? fallback : *name;
        }
    }
    return fallback.isEmpty() ? fish_id : fallback;
}

QString LocalizationManager::fish_desc(const QString& fish_id, const QString& fallback) const {
    const auto desc = FishTexts::text(fish_id, _current_lang, FishTexts::Field::Desc);
    return desc && !desc->isEmpty() ? *desc : fallback;
}

QString LocalizationManager::fish_ability(const QString& fish_id, const QString& fallback) const {
    const auto ability = FishTexts::text(fish_id, _current_lang, FishTexts::Field::Ability);
    return ability && !ability->isEmpty() ? *ability : fallback;
}

QString LocalizationManager::room_name(const QString& room_id, const QString& fallback) const {
    if (PermanentRooms::has_room(room_id)) {
        return PermanentRooms::name(room_id, _current_lang).value_or(fallback);
    }
    // An unknown room with no fallback takes the general room name, translated through t().
    return fallback.isEmpty() ? t(QStringLiteral("room_default_name")) : fallback;
}

} // namespace gw
