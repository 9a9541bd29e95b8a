/*
 * Runs the state behind the help modal: which tab is open, whether the modal shows, and the labels
 * and page text, worked out afresh on each read. Tab changes go through _switch_tab, whose signals
 * make the layout read the new values. The language service picks between English and Turkish,
 * while the network service supplies the account details for the deletion mail. That mail is
 * opened from the parental gate's callback, so the request passes through the gate before the
 * address is handed to the mail opener.
 */
#include "ui/HelpLegalModal.h"

#include "audio/AudioManager.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "ui/HelpLegalTexts.h"
#include "ui/LightMarkup.h"
#include "ui/MailLink.h"

#include <QDesktopServices>
#include <algorithm>

namespace gw {

// The gate is a child of this object, so Qt deletes it along with the modal and the raw pointer
// needs no cleanup.
HelpLegalModal::HelpLegalModal(QObject* parent)
    : QObject(parent)
    , _open_mail([](const QUrl& url) { return QDesktopServices::openUrl(url); })
    , _gate(new ParentalGate(this)) {
    _switch_tab(TAB_FAQ);
}

void HelpLegalModal::set_lang(LocalizationManager* lang) {
    if (lang == _lang) {
        return;
    }
    // Unhooks the former service, so that its language changes no longer refresh this modal. On
    // the first call the connection is empty and this does nothing.
    disconnect(_lang_link);
    _lang = lang;
    _gate->set_lang(lang);
    if (_lang) {
        // A language change keeps the tab and the scroll position.
        _lang_link = connect(_lang, &LocalizationManager::language_changed, this,
                             &HelpLegalModal::texts_changed);
    }
    Q_EMIT services_changed();
    Q_EMIT texts_changed();
}

void HelpLegalModal::set_audio(AudioManager* audio) {
    if (audio == _audio) {
        return;
    }
    _audio = audio;
    _gate->set_audio(audio);
    Q_EMIT services_changed();
}

void HelpLegalModal::set_network(NetworkManager* network) {
    if (network == _network) {
        return;
    }
    _network = network;
    Q_EMIT services_changed();
}

void HelpLegalModal::set_support_email(const QString& address) {
    if (address == _support_email) {
        return;
    }
    _support_email = address;
    Q_EMIT texts_changed();
}

void HelpLegalModal::set_mail_opener(std::function<bool(const QUrl&)> opener) {
    _open_mail = std::move(opener);
}

bool HelpLegalModal::_turkish() const {
    return _lang && _lang->current_lang() == QLatin1String("tr");
}

// Both texts are given at the call and one is converted. Without a language service _turkish() is
// false, so the labels come out in English.
QString HelpLegalModal::_pick(const char* en, const char16_t* tr) const {
    return _turkish() ? QString::fromUtf16(tr) : QString::fromUtf8(en);
}

void HelpLegalModal::_click() {
    if (_audio) {
        _audio->play_sound(QStringLiteral("click"));
    }
}

bool HelpLegalModal::delete_visible() const {
    return _current_tab == TAB_PRIVACY || _current_tab == TAB_DATA;
}

ButtonColoring HelpLegalModal::tab_coloring(int tab) const {
    if (tab == _current_tab) {
        return {QColor::fromRgbF(0.12f, 0.64f, 0.96f), QColor::fromRgbF(0.22f, 0.74f, 1.0f),
                QColor::fromRgbF(1.0f, 0.86f, 0.28f), Qt::white};
    }
    return {QColor::fromRgbF(0.08f, 0.28f, 0.54f), QColor::fromRgbF(0.14f, 0.38f, 0.66f),
            QColor::fromRgbF(0.04f, 0.16f, 0.34f), QColor::fromRgbF(0.84f, 0.95f, 1.0f)};
}

// The position in the list is the tab number, so the order must stay that of tab_texts().
QVariantList HelpLegalModal::tab_colorings() const {
    QVariantList out;
    for (int i = 0; i < HelpLegalTexts::TAB_COUNT; ++i) {
        out.append(QVariant::fromValue(tab_coloring(i)));
    }
    return out;
}

QString HelpLegalModal::title_text() const {
    return _pick("HELP & LEGAL COMPLIANCE", u"YARDIM & YASAL BİLGİLER");
}

QStringList HelpLegalModal::tab_texts() const {
    return {_pick("FAQ / Guide", u"SSS / Rehber"), _pick("Privacy Policy", u"Gizlilik Politikası"),
            _pick("Terms of Service", u"Kullanım Şartları"),
            _pick("Data & Deletion", u"Veri & Hesap Silme")};
}

QString HelpLegalModal::support_text() const {
    return _pick("📧 Support: ", u"📧 Destek: ") + _support_email;
}

QString HelpLegalModal::close_text() const {
    return _pick("Close", u"Kapat");
}

QString HelpLegalModal::delete_text() const {
    return _pick("Request Deletion", u"Veri Silme Talebi");
}

// Fills in each {support} marker; the privacy page has two. Putting the address in last keeps
// square brackets in it from being read as markup.
QString HelpLegalModal::content() const {
    const QString lang = _turkish() ? QStringLiteral("tr") : QStringLiteral("en");
    QString rich = LightMarkup::to_rich_text(HelpLegalTexts::markup(_current_tab, lang));
    // The address goes in after the markup is gone, escaped like any other text.
    return rich.replace(QLatin1String("{support}"), LightMarkup::escape(_support_email));
}

// Out-of-range numbers go to the nearest tab: 7 becomes 3 and -2 becomes 0. The signals go out
// even when the tab stays the same, so pressing the current tab scrolls it back to the top. The
// scroll request comes last, after the layout has been told of the new text.
void HelpLegalModal::_switch_tab(int tab) {
    _current_tab = std::clamp(tab, 0, HelpLegalTexts::TAB_COUNT - 1);
    Q_EMIT tab_changed();
    Q_EMIT texts_changed();
    Q_EMIT scroll_to_top_requested();
}

// The tab is set before the modal shows, so it appears with the right page. If it is already open,
// just the tab changes.
void HelpLegalModal::open(int tab) {
    _switch_tab(tab);
    if (!_visible) {
        _visible = true;
        Q_EMIT visible_changed();
    }
}

// The gate is cancelled before the modal hides. closed() is sent even if the modal was already
// hidden, unlike visible_changed().
void HelpLegalModal::close() {
    _click();
    _gate->press_cancel();
    if (_visible) {
        _visible = false;
        Q_EMIT visible_changed();
    }
    Q_EMIT closed();
}

void HelpLegalModal::press_tab(int tab) {
    _click();
    _switch_tab(tab);
}

QString HelpLegalModal::deletion_subject(const QString& lang) {
    return lang == QLatin1String("tr")
               ? QStringLiteral("Gillwick - Hesap ve Veri Silme Talebi")
               : QStringLiteral("Gillwick - Account and Data Deletion Request");
}

QString HelpLegalModal::deletion_body(const QString& lang, const QString& nickname,
                                      const QString& player_id, const QString& email) {
    QStringList lines;
    if (lang == QLatin1String("tr")) {
        lines = {QStringLiteral("Merhaba Gillwick Ekibi,"),
                 QString(),
                 QStringLiteral("Aşağıdaki bilgilerle ilişkili oyuncu hesabımın ve tüm oyun "
                                "verilerimin kalıcı olarak silinmesini talep ediyorum:"),
                 QString(),
                 QStringLiteral("Takma Ad: ") + nickname,
                 QStringLiteral("Oyuncu ID: ") + player_id,
                 QStringLiteral("E-posta: ") + email,
                 QString(),
                 QStringLiteral("Teşekkürler.")};
    } else {
        lines = {QStringLiteral("Hello Gillwick Team,"),
                 QString(),
                 QStringLiteral("I request the permanent deletion of my account and all "
                                "associated gameplay data:"),
                 QString(),
                 QStringLiteral("Nickname: ") + nickname,
                 QStringLiteral("Player ID: ") + player_id,
                 QStringLiteral("Email: ") + email,
                 QString(),
                 QStringLiteral("Thank you.")};
    }
    // Empty entries become blank lines, and no newline follows the last line.
    return lines.join(QLatin1Char('\n'));
}

// Reads the account by property name, so a property renamed in NetworkManager would still compile
// and leave its line blank. With no network service the mail is still built, with empty values
// after the labels.
QUrl HelpLegalModal::deletion_url() const {
    const QString lang = _turkish() ? QStringLiteral("tr") : QStringLiteral("en");
    QString nickname, player_id, email;
    if (_network) {
        nickname = _network->property("nickname").toString();
        player_id = _network->property("player_id").toString();
        email = _network->property("user_email").toString();
    }
    return MailLink::url(_support_email, deletion_subject(lang),
                         deletion_body(lang, nickname, player_id, email));
}

void HelpLegalModal::request_deletion() {
    _click();
    // The mail client takes the player out of the game: a grown-up answers first. Without a
    // mail client nothing happens and the modal stays as it is.
    _gate->ask(this, [this] {
        // An empty opener may have been set, and calling one would throw. The link is built here,
        // inside the callback, so it uses the account and language of that moment.
        if (_open_mail) {
            _open_mail(deletion_url());
        }
    });
}

} // namespace gw
