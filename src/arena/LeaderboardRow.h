/*
 * Holds the values behind a row of the ranking and derives crown, border and colours from rank and
 * ownership whenever they are read. setup() and set_shown() are the two ways in, and both report
 * through the same signal.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace gw {

// One shown leaderboard entry: its texts and colours. The layout
// scenes/arena/LeaderboardRow.qml binds to them; the HUD reuses rows and hides the ones it
// does not need.
class LeaderboardRow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("rows belong to the arena HUD")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString rank_text READ rank_text NOTIFY changed)
    Q_PROPERTY(QString name_text READ name_text NOTIFY changed)
    Q_PROPERTY(QString score_text READ score_text NOTIFY changed)
    Q_PROPERTY(bool crown_visible READ crown_visible NOTIFY changed)
    Q_PROPERTY(bool is_me READ is_me NOTIFY changed)
    Q_PROPERTY(QColor panel_color READ panel_color NOTIFY changed)
    Q_PROPERTY(QColor border_color READ border_color NOTIFY changed)
    Q_PROPERTY(int border_width READ border_width NOTIFY changed)
    Q_PROPERTY(QColor name_color READ name_color NOTIFY changed)
    Q_PROPERTY(QColor score_color READ score_color NOTIFY changed)
    Q_PROPERTY(int corner_radius READ corner_radius CONSTANT)

public:
    using QObject::QObject;

    Q_INVOKABLE void setup(int rank_num, const QString& p_name, qint64 score_val, bool is_me);
    void set_shown(bool shown);

    bool shown() const { return _shown; }
    QString rank_text() const { return _rank_text; }
    QString name_text() const { return _name; }
    QString score_text() const { return _score_text; }
    // Follows the rank alone, so a shared score does not give a second crown.
    bool crown_visible() const { return _rank == 1; }
    bool is_me() const { return _is_me; }
    QColor panel_color() const;
    QColor border_color() const;
    int border_width() const { return _is_me ? 1 : 0; }
    QColor name_color() const;
    QColor score_color() const;
    // Declared CONSTANT, so bindings are not told of a change; a varying radius would need a
    // notify signal.
    int corner_radius() const { return 6; }

Q_SIGNALS:
    // Shared by the changing properties: one emission makes QML read all their bindings again.
    void changed();

private:
    bool _shown = false;
    // Rank 0 and score -1 differ from a first entry such as rank 1 with score 0, so its texts get
    // built.
    int _rank = 0;
    qint64 _score = -1;
    QString _rank_text;
    QString _name;
    QString _score_text;
    bool _is_me = false;
};

} // namespace gw
