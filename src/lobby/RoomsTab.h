#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace gw {

class MainMenu;
class RoomCard;

// Page 0 of the lobby: the room list with its cache, search and stats line, joining from a
// card, and quick play with the two play buttons it shares with the market page.
class RoomsTab : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the lobby")
    Q_PROPERTY(QList<QObject*> cards READ card_objects NOTIFY cards_changed)
    Q_PROPERTY(QString stats_text READ stats_text NOTIFY cards_changed)
    Q_PROPERTY(bool no_match_visible READ no_match_visible NOTIFY cards_changed)
    Q_PROPERTY(bool play_enabled READ play_enabled NOTIFY play_changed)
    Q_PROPERTY(QString play_text READ play_text NOTIFY play_changed)
    Q_PROPERTY(QString market_play_text READ market_play_text NOTIFY play_changed)

public:
    explicit RoomsTab(MainMenu& menu);

    static QVariantList default_ocean_rooms();

    // Rebuilds the list from rooms (the default rooms for an empty list unless an empty search
    // result is being shown).
    void _display_rooms(const QVariantList& rooms, bool search_result = false);
    void _refresh_rooms(bool with_overlay = false);
    Q_INVOKABLE void _on_search_text_changed(const QString& text);
    void _on_join_room_requested(const QString& room_id, const QString& invite_code);
    // A locked room's card: the code modal opens for that room.
    void _on_code_requested(const QString& room_id, const QString& room_name);
    Q_INVOKABLE void _on_quick_play();
    void _on_room_join_failed(const QString& message);
    void _on_room_joined(const QString& room_id, const QString& player_id, const QString& fish_id);
    void _on_rooms_pushed(const QVariantList& rooms);
    // The quiet and the manual refresh's handling of a fetch reply.
    void _on_quiet_reply(const QVariantList& rooms);
    void _apply_manual_reply(const QVariantList& rooms);

    // Opening: the cache becomes the default rooms and is shown.
    void open();
    void apply_language();
    Q_INVOKABLE void press_refresh();

    const QVariantList& cache() const { return _rooms_cache; }
    const QList<RoomCard*>& cards() const { return _cards; }
    QList<QObject*> card_objects() const;
    QString stats_text() const { return _stats_text; }
    bool no_match_visible() const { return _no_match; }
    bool play_enabled() const { return _play_enabled; }
    QString play_text() const { return _play_text; }
    QString market_play_text() const { return _market_play_text; }

Q_SIGNALS:
    void cards_changed();
    void play_changed();

private:
    void _set_play_idle();
    void _reset_cards();

    MainMenu& _menu;
    QVariantList _rooms_cache;
    QList<RoomCard*> _cards;
    QString _stats_text;
    bool _no_match = false;
    bool _play_enabled = true;
    QString _play_text;
    QString _market_play_text;
    // One manual refresh at a time: the newest attempt's overlay peak and reply.
    quint64 _manual_attempt = 0;
    bool _manual_peak = false;
    bool _manual_replied = false;
    QVariantList _manual_reply;
};

} // namespace gw
