#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QGuiApplication;

namespace gw {

// `--autoplay SECONDS`: plays through the real screens unattended (skip the splash, sign in as a
// guest or pass as a returning player, quick play from the lobby, a scripted match with
// respawns, leave through the pause card) and prints one JSON line of what it measured.
class Autoplay {
public:
    struct Report {
        QStringList screens;
        QString room_id;
        qint64 ticks_applied = 0;
        qint64 frames = 0;
        double fps_median = 0, fps_p5 = 0;
        double frame_ms_median = 0, frame_ms_p95 = 0;
        int draws = 0;
        double recon_err_median = 0, recon_err_p95 = 0;
        qint64 snaps = 0;
        qint64 inputs_sent = 0;
        qint64 score_gained = 0;
        qint64 progress_reported = 0;
        qint64 respawns = 0;
        double first_frame_ms = 0;
        bool lobby_quick_play = false;
        bool left_to_lobby = false;
        // Every room joined, in order (a rejoin after a reconnect joins again).
        QStringList rooms;
        // Longest time from a lost link to the first tick after it came back; 0 for none.
        double rejoin_ms = 0;
        qint64 reconnects = 0;
        qint64 score_before_reconnect = 0;
        qint64 score_after_reconnect = 0;
        // "time", or "room_closed" when the room went away and the match ended by itself.
        QString ended_by = QStringLiteral("time");
        bool room_closed_shown = false;
        bool world_drawn = true;
        // The frame cap asked for (0: none), and whether the server acknowledged inputs.
        double frame_cap = 0;
        bool ack_seen = false;
        // The round trip the prediction measured, in ms; 0 when it could not.
        double round_trip_ms = 0;
        // The graphics level and the 3D render scale at the end of the match.
        QString quality;
        double render_scale = 1.0;

        QByteArray to_json() const;
        // The match ran, inputs went out and progress was reported.
        bool ok() const { return ticks_applied > 0 && inputs_sent > 0 && progress_reported > 0; }
    };

    // The value at fraction q (0..1) of the sorted values; 0 for none.
    static double quantile(std::vector<double> values, double q);

    // The value after `flag` in args; empty when the flag or its value is missing.
    static QString option(const QStringList& args, const QString& flag);

    static int run(QGuiApplication& app, const QStringList& args);
};

} // namespace gw
