#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace gw {

class FishCard;
class MainMenu;

// Page 1 of the lobby: the hero card of the active fish, the watch-ad notice banner, the three
// categories and one card per fish of the catalogue.
class MarketTab : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the lobby")
    Q_PROPERTY(QString selected_category READ selected_category NOTIFY category_changed)
    Q_PROPERTY(QList<QObject*> cards READ card_objects NOTIFY cards_changed)
    Q_PROPERTY(bool notice_visible READ notice_visible NOTIFY notice_changed)
    Q_PROPERTY(QString notice_text READ notice_text NOTIFY notice_changed)
    Q_PROPERTY(QColor notice_color READ notice_color NOTIFY notice_changed)
    Q_PROPERTY(QString hero_fish_id READ hero_fish_id NOTIFY hero_changed)
    Q_PROPERTY(QString hero_name READ hero_name NOTIFY hero_changed)
    Q_PROPERTY(QString hero_ability READ hero_ability NOTIFY hero_changed)
    Q_PROPERTY(QVariantList hero_stats READ hero_stats NOTIFY hero_changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY texts_changed)

public:
    explicit MarketTab(MainMenu& menu);

    Q_INVOKABLE void press_category(const QString& category);
    void _select_market_category(const QString& category);
    void _populate_fish_cards();
    void _on_fish_card_selected(const QString& fish_id);
    void _on_fish_card_watch_ad(const QString& fish_id);
    Q_INVOKABLE void _refresh_market();
    Q_INVOKABLE void press_play();
    // The hero step of the header refresh.
    void update_hero(const QString& fish_id, const QString& display_name);
    void drop_notice();
    void apply_language();

    QString selected_category() const { return _category; }
    const QList<FishCard*>& cards() const { return _cards; }
    QList<QObject*> card_objects() const;
    bool notice_visible() const { return _has_custom_market_notice; }
    QString notice_text() const { return _notice_text; }
    QColor notice_color() const { return _notice_color; }
    QString hero_fish_id() const { return _hero_fish_id; }
    QString hero_name() const { return _hero_name; }
    QString hero_ability() const { return _hero_ability; }
    QVariantList hero_stats() const { return _hero_stats; }
    QVariantMap texts() const { return _texts; }

Q_SIGNALS:
    void category_changed();
    void cards_changed();
    void notice_changed();
    void hero_changed();
    void texts_changed();
    // A new category starts at the top of its grid, not where the last one was scrolled to.
    void scroll_to_top_requested();
    // Every hero refresh: the preview shows that fish and pops it in again.
    void hero_fish_requested(const QString& fish_id);

private:
    MainMenu& _menu;
    QString _category = QStringLiteral("all");
    QList<FishCard*> _cards;
    bool _has_custom_market_notice = false;
    QString _notice_text;
    QColor _notice_color;
    QString _hero_fish_id;
    QString _hero_name;
    QString _hero_ability;
    QVariantList _hero_stats;
    QVariantMap _texts;
};

} // namespace gw
