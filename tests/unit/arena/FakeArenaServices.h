/*
 * Implements the arena's service interface without network, audio or screens: requests are stored
 * in public fields, and queries are answered from fields the test sets beforehand. The vectors
 * keep every call in order, while the counters and single values keep a total or the latest call.
 * Both toggles change their state first and then emit, as listeners of the real services would
 * expect to read it.
 */
#pragma once

#include "arena/ArenaServices.h"
#include "localization/LocalizationManager.h"

#include <QStringList>
#include <vector>

// Records what the arena asks of its services; texts come from the real string tables.
class FakeArenaServices final : public gw::ArenaServices {
public:
    struct Input {
        qint64 seq;
        double mx, my, angle;
        bool boost;
        double mz;
    };
    struct Report {
        qint64 score, kills, best;
        bool completed;
    };
    struct Sound {
        QString name;
        double pitch;
    };

    QString id;
    QString nick = QStringLiteral("Nemo");
    bool reconnecting = false;
    QString invite;
    bool muted = false;
    gw::LocalizationManager lang_service;

    // ScriptedServer::receive keeps an index into this list, so it must only grow while such a
    // server reads it; clearing it would make new inputs be skipped.
    std::vector<Input> inputs;
    std::vector<Report> reports;
    std::vector<Sound> sounds;
    std::vector<qint64> schools;
    int respawns = 0;
    int leaves = 0;
    QStringList screens;
    QString clipboard;
    QVector3D resume_pos;
    // -1 means that no resume state has been reported yet, as 0 is a possible score.
    qint64 resume_score = -1;

    QString player_id() const override { return id; }
    void set_player_id(const QString& v) override { id = v; }
    QString nickname() const override { return nick; }
    bool is_reconnecting() const override { return reconnecting; }
    QString created_invite_code() const override { return invite; }
    // Keeps the latest call only and drops the last argument.
    void update_resume_state(const QVector3D& pos, qint64 score, double) override {
        resume_pos = pos;
        resume_score = score;
    }
    void report_match_progress(qint64 s, qint64 k, qint64 b, bool c) override {
        reports.push_back({s, k, b, c});
    }
    void send_input(qint64 seq, double mx, double my, double angle, bool boost,
                    double mz) override {
        inputs.push_back({seq, mx, my, angle, boost, mz});
    }
    void send_eat_school(qint64 count) override { schools.push_back(count); }
    void send_respawn() override { ++respawns; }
    void leave_room() override { ++leaves; }
    void open_screen(const QString& path) override { screens << path; }
    void play_sound(const QString& name, double pitch = 1.0) override {
        sounds.push_back({name, pitch});
    }
    bool is_muted() const override { return muted; }
    void toggle_mute() override {
        muted = !muted;
        // Emitted after the flip, so a listener that asks is_muted() gets the new value.
        Q_EMIT mute_changed(muted);
    }
    QString t(const QString& key, const QVariantList& args = {}) const override {
        return lang_service.t(key, args);
    }
    QString current_lang() const override { return lang_service.current_lang(); }
    void toggle_language() override {
        lang_service.toggle_language();
        Q_EMIT language_changed();
    }
    void copy_to_clipboard(const QString& text) override { clipboard = text; }

    // Counts exact name matches at whatever pitch.
    int count_sound(const QString& name) const {
        int n = 0;
        for (const Sound& s : sounds) {
            n += s.name == name ? 1 : 0;
        }
        return n;
    }
};
