#pragma once

#include "arena/OwnFishPrediction.h"
#include "core/Histogram.h"

#include <QVector3D>
#include <QtGlobal>

namespace gw {

// The state the tick handler and the movement loop share during one match: the own fish's
// prediction and where it is drawn, the match's progress counters, and figures for measurement.
struct MatchState {
    OwnFishPrediction prediction;
    // The own fish as drawn this frame, game space.
    QVector3D local_pos;
    QVector3D local_vel;
    bool last_sent_boost = false;
    qint64 match_best_score = 15;
    qint64 match_kills = 0;
    qint64 reported_score = 15;
    qint64 reported_kills = 0;

    // Figures of the match, read by tools.
    qint64 ticks_applied = 0;
    qint64 snaps = 0;
    qint64 inputs_sent = 0;
    qint64 progress_reports = 0;
    // Ticks whose acknowledgement placed the prediction's steps on the server's.
    qint64 acknowledged_ticks = 0;
    Histogram recon_errors; // reconciliation errors in game units, one count per tick
    double last_recon_error = 0.0;
};

} // namespace gw
