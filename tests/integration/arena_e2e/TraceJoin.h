#pragma once

#include <QHash>
#include <QString>
#include <vector>

// The own fish as the game drew it (its --trace) against the same fish on the server (the
// server's --trace), joined by time, and the score every fish of the room gained.
class TraceJoin {
public:
    struct Sample {
        double t = 0; // Unix ms
        double x = 0, y = 0, z = 0;
        bool alive = true;
        qint64 score = 0;
    };

    // False when either trace is missing or holds no player.
    bool load(const QString& client_trace, const QString& server_trace);

    // For every drawn frame from `skip_ms` after the first, while both are alive: the distance to
    // where the server had the fish `lag_ms` later, when the inputs sent up to that frame had
    // reached it. Frames around a respawn are left out.
    std::vector<double> errors(double lag_ms, double skip_ms = 3000) const;
    // Score gained per minute over the drawn frames, from `skip_ms` after the first: the rises
    // while alive (eating), not a respawn's new score nor the losses.
    double own_gain_per_minute(double skip_ms = 3000) const;
    double median_bot_gain_per_minute(double skip_ms = 3000) const;
    int bots() const;

    static double quantile(std::vector<double> values, double q);

private:
    double _gain(const std::vector<Sample>& s, double skip_ms) const;

    std::vector<Sample> _drawn;
    QHash<QString, std::vector<Sample>> _fish;
    QHash<QString, bool> _bot;
    QString _own;
};
