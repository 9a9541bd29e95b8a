/*
 * Fills a leaderboard row and picks its colours, signalling only when something shown differs; the
 * player's own row gets the stronger palette.
 */
#include "arena/LeaderboardRow.h"

namespace gw {

void LeaderboardRow::setup(int rank_num, const QString& p_name, qint64 score_val, bool is_me) {
    // Ticks come ten times a second and mostly repeat the ranking: change nothing when equal.
    if (_rank == rank_num && _name == p_name && _score == score_val && _is_me == is_me) {
        return;
    }
    // The text is rebuilt only with a new number: rank 1 gives "1.", and a change of score alone
    // leaves it as it is.
    if (_rank != rank_num) {
        _rank = rank_num;
        _rank_text = QString::number(rank_num) + QLatin1Char('.');
    }
    if (_score != score_val) {
        _score = score_val;
        _score_text = QString::number(score_val);
    }
    _name = p_name;
    _is_me = is_me;
    // Emitted once, after all fields are set, so bindings never read a half-updated row.
    Q_EMIT changed();
}

void LeaderboardRow::set_shown(bool shown) {
    if (_shown != shown) {
        _shown = shown;
        Q_EMIT changed();
    }
}

QColor LeaderboardRow::panel_color() const {
    return _is_me ? QColor::fromRgbF(0.12f, 0.45f, 0.85f, 0.85f)
                  : QColor::fromRgbF(0.18f, 0.22f, 0.45f, 0.55f);
}

QColor LeaderboardRow::border_color() const {
    // Transparent goes with a border width of 0 on other players' rows.
    return _is_me ? QColor::fromRgbF(0.3f, 0.9f, 1.0f, 0.9f) : QColor(Qt::transparent);
}

QColor LeaderboardRow::name_color() const {
    return _is_me ? QColor(Qt::white) : QColor::fromRgbF(0.9f, 0.95f, 1.0f);
}

QColor LeaderboardRow::score_color() const {
    return _is_me ? QColor::fromRgbF(1.0f, 1.0f, 0.8f) : QColor::fromRgbF(0.8f, 0.9f, 1.0f);
}

} // namespace gw
