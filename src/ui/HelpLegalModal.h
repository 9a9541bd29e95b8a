#pragma once

#include "audio/AudioManager.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "ui/ParentalGate.h"
#include "ui/ToyStyles.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <functional>

namespace gw {

// The help and legal modal: four tabs of long texts (FAQ, privacy, terms, data deletion) in the
// current language, the tab colourings, the deletion request mail. Its layout is
// scenes/kit/HelpLegalModal.qml, which scrolls the text with a DragScroller and scrolls
// to the top on scroll_to_top_requested. The modal's own labels are chosen by current_lang.
class HelpLegalModal : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HelpLegalModalController)
    Q_PROPERTY(gw::LocalizationManager* lang READ lang WRITE set_lang NOTIFY services_changed)
    Q_PROPERTY(gw::AudioManager* audio READ audio WRITE set_audio NOTIFY services_changed)
    Q_PROPERTY(gw::NetworkManager* network READ network WRITE set_network NOTIFY services_changed)
    Q_PROPERTY(
        QString support_email READ support_email WRITE set_support_email NOTIFY texts_changed)
    Q_PROPERTY(bool visible READ visible NOTIFY visible_changed)
    Q_PROPERTY(int current_tab READ current_tab NOTIFY tab_changed)
    Q_PROPERTY(bool delete_visible READ delete_visible NOTIFY tab_changed)
    Q_PROPERTY(QVariantList tab_colorings READ tab_colorings NOTIFY tab_changed)
    Q_PROPERTY(QString title_text READ title_text NOTIFY texts_changed)
    Q_PROPERTY(QStringList tab_texts READ tab_texts NOTIFY texts_changed)
    Q_PROPERTY(QString support_text READ support_text NOTIFY texts_changed)
    Q_PROPERTY(QString close_text READ close_text NOTIFY texts_changed)
    Q_PROPERTY(QString delete_text READ delete_text NOTIFY texts_changed)
    Q_PROPERTY(QString content READ content NOTIFY texts_changed)
    // The grown-up check before the deletion mail leaves the app.
    Q_PROPERTY(gw::ParentalGate* gate READ gate CONSTANT)

public:
    static constexpr int TAB_FAQ = 0;
    static constexpr int TAB_PRIVACY = 1;
    static constexpr int TAB_TERMS = 2;
    static constexpr int TAB_DATA = 3;
    static constexpr int TAB_RADIUS = 14;

    explicit HelpLegalModal(QObject* parent = nullptr);

    LocalizationManager* lang() const { return _lang; }
    void set_lang(LocalizationManager* lang);
    AudioManager* audio() const { return _audio; }
    void set_audio(AudioManager* audio);
    NetworkManager* network() const { return _network; }
    void set_network(NetworkManager* network);
    QString support_email() const { return _support_email; }
    void set_support_email(const QString& address);
    // How the mail link is opened; the platform's mail client by default.
    void set_mail_opener(std::function<bool(const QUrl&)> opener);

    bool visible() const { return _visible; }
    int current_tab() const { return _current_tab; }
    bool delete_visible() const;
    QVariantList tab_colorings() const;
    ButtonColoring tab_coloring(int tab) const;
    QString title_text() const;
    QStringList tab_texts() const;
    QString support_text() const;
    QString close_text() const;
    QString delete_text() const;
    // The current tab's text as styled text, the support address put in.
    QString content() const;

    Q_INVOKABLE void open(int tab = 0);
    Q_INVOKABLE void close();
    // A tab button's press: "click", then the tab.
    Q_INVOKABLE void press_tab(int tab);
    // The deletion request: the grown-up check first, then the mail client.
    Q_INVOKABLE void request_deletion();
    ParentalGate* gate() const { return _gate; }

    // The deletion request's subject and body in a language, for the given account.
    static QString deletion_subject(const QString& lang);
    static QString deletion_body(const QString& lang, const QString& nickname,
                                 const QString& player_id, const QString& email);
    QUrl deletion_url() const;

Q_SIGNALS:
    void closed();
    void services_changed();
    void visible_changed();
    void tab_changed();
    void texts_changed();
    // The layout scrolls the content back to its top.
    void scroll_to_top_requested();

private:
    void _switch_tab(int tab);
    void _click();
    bool _turkish() const;
    QString _pick(const char* en, const char16_t* tr) const;

    QPointer<LocalizationManager> _lang;
    QPointer<AudioManager> _audio;
    QPointer<NetworkManager> _network;
    QMetaObject::Connection _lang_link;
    QString _support_email;
    std::function<bool(const QUrl&)> _open_mail;
    bool _visible = false;
    int _current_tab = 0;
    ParentalGate* _gate;
};

} // namespace gw
