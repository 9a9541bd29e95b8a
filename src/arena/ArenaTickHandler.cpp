#include "arena/ArenaTickHandler.h"

#include "actors/Fish3D.h"
#include "actors/FoodBatch3D.h"
#include "arena/ArenaHud.h"
#include "arena/ArenaMovement.h"
#include "arena/ArenaServices.h"
#include "arena/FishActorList.h"
#include "arena/MatchState.h"
#include "ocean/OceanWorld3D.h"

#include <QPointer>
#include <algorithm>
#include <limits>

namespace gw {

ArenaTickHandler::ArenaTickHandler(Parts parts)
    : _p(std::move(parts)) {}

bool ArenaTickHandler::_is_me(const QString& id) const {
    const QString me = _p.services.player_id();
    return !me.isEmpty() && id == me;
}

void ArenaTickHandler::_pulse_fov(double amount) {
    if (OceanWorld3D* w = _p.world ? _p.world() : nullptr) {
        w->pulse_eat_fov(amount);
    }
}

void ArenaTickHandler::on_game_tick(const GameTick& tick) {
    ++_p.match.ticks_applied;
    const double stamp = _timeline.stamp(tick.tick, _p.match.prediction.now());
    _p.actors.begin_pass();
    for (const FishSnapshot& s : tick.fishes) {
        Fish3D* actor = _p.actors.find(s.id);
        if (!actor) {
            actor = _p.actors.create(s.id, [this](Fish3D& fish) {
                QPointer<ArenaServices> services(&_p.services);
                fish.set_sound_player([services](const QString& name) {
                    if (services) {
                        services->play_sound(name);
                    }
                });
            });
        }
        _p.actors.mark_seen(actor);

        bool own = false;
        const QString me = _p.services.player_id();
        if (!me.isEmpty()) {
            own = s.id == me;
        } else if (s.name && *s.name == _p.services.nickname()) {
            // Before the first match gives an id: the first fish with our name is ours.
            _p.services.set_player_id(s.id);
            own = true;
        }
        if (own) {
            _apply_own(*actor, s, tick, stamp);
        } else {
            actor->is_local_player = false;
            actor->update_state(s, stamp);
        }
    }
    _p.actors.drop_unseen([this](Fish3D* gone) {
        if (gone == _my_fish) {
            _my_fish = nullptr;
        }
    });

    if (tick.events) {
        _play_events(*tick.events);
    }

    if (tick.applies_full_food_list()) {
        _p.food.sync_foods(*tick.foods);
        if (tick.added_foods) {
            _p.food.add_foods(*tick.added_foods);
        }
    } else if (tick.added_foods) {
        _p.food.add_foods(*tick.added_foods);
    }

    if (_my_fish) {
        MatchState& m = _p.match;
        if (_my_fish->is_alive) {
            _p.services.update_resume_state(m.prediction.seeded() ? m.local_pos
                                                                  : _my_fish->pos3d_game,
                                            _my_fish->current_score, _my_fish->hp);
        }
        m.match_best_score = std::max(m.match_best_score, _my_fish->current_score);
        if (m.match_kills > m.reported_kills ||
            m.match_best_score - m.reported_score >= PROGRESS_STEP) {
            flush_progress(false);
        }
        refresh_own_hud();
    }
    _p.hud.update_leaderboard(tick.leaderboard, _p.services.player_id());
}

void ArenaTickHandler::refresh_own_hud() {
    if (!_my_fish) {
        return;
    }
    _p.hud.update_score(_my_fish->current_score);
    if (_p.hud.update_growth_progress(_my_fish->current_score, _my_fish->target_scale)) {
        _p.services.play_sound(QStringLiteral("levelup"));
        _my_fish->trigger_celebration();
        _pulse_fov(3.6);
    }
    _p.hud.update_hp_hud(_my_fish->hp, _my_fish->max_hp);
}

void ArenaTickHandler::_apply_own(Fish3D& actor, const FishSnapshot& s, const GameTick& tick,
                                  double stamp) {
    MatchState& m = _p.match;
    OwnFishPrediction& prediction = m.prediction;
    const bool previous_alive = _my_fish && _my_fish->is_alive;
    _my_fish = &actor;
    actor.is_local_player = true;

    OwnFishPrediction::ServerState state;
    state.pos = {s.px.value_or(0.0), s.py.value_or(0.0), s.pz.value_or(0.0)};
    state.vel = {s.vx, s.vy, s.vz};
    state.score = static_cast<int>(std::clamp<qint64>(s.score.value_or(actor.current_score), 0,
                                                      std::numeric_limits<int>::max()));
    state.boost = s.boost;
    state.tick = tick.tick;
    state.ack_seq = tick.ack_seq;
    prediction.set_motion(ArenaMovement::species_speed(s.fish_id.value_or(actor.fish_id())),
                          s.scale);
    if (!previous_alive && s.alive) {
        prediction.unseed();
    }
    if (s.alive && !prediction.seeded()) {
        prediction.seed(state);
        const Vec3d drawn = prediction.drawn_position();
        m.local_pos = QVector3D(static_cast<float>(drawn.x), static_cast<float>(drawn.y),
                                static_cast<float>(drawn.z));
        actor.pos3d_game = m.local_pos;
    } else if (s.alive) {
        const OwnFishPrediction::Outcome out = prediction.reconcile(state);
        m.recon_errors.push_back(out.error);
        m.last_recon_error = out.error;
        m.snaps += out.snapped ? 1 : 0;
        m.acknowledged_ticks += out.acknowledged ? 1 : 0;
    }

    actor.update_state(s, stamp);

    if (!s.alive) {
        _p.hud.show_respawn(s.respawn_timer);
        if (_p.set_pointer_captured) {
            _p.set_pointer_captured(false);
        }
    } else if (_p.hud.respawn_visible()) {
        _p.hud.hide_respawn();
        if (!_p.hud.pause_visible() && _p.set_pointer_captured) {
            _p.set_pointer_captured(true);
        }
    }
}

void ArenaTickHandler::_play_events(const std::vector<TickEvent>& events) {
    const QVector3D listener = _my_fish ? _my_fish->world_position() : QVector3D();
    auto dist_sq = [&listener](const Fish3D* fish) {
        return static_cast<double>((fish->world_position() - listener).lengthSquared());
    };
    for (const TickEvent& e : events) {
        switch (e.type) {
        case TickEventType::EatFood: {
            Fish3D* eater = _p.actors.find(e.source);
            const bool mine = _is_me(e.source);
            const bool near = mine || (eater && dist_sq(eater) < NEAR_FOOD_SQ);
            if (e.target_food_id) {
                _p.food.consume_food(*e.target_food_id, eater, near);
            }
            const bool rare = e.msg == QLatin1String("+5");
            if (eater && near) {
                eater->trigger_bite(mine ? e.msg : QString(), rare, true);
            }
            if (mine) {
                _p.hud.trigger_hud_eat(e.msg, rare);
                _p.services.play_sound(QStringLiteral("eat"),
                                       std::clamp(1.0 + 0.08 * _p.hud.eat_combo(), 1.0, 1.75));
                _pulse_fov(rare ? 2.4 : 1.2);
            }
            break;
        }
        case TickEventType::BiteDamage: {
            Fish3D* attacker = _p.actors.find(e.source);
            Fish3D* victim = _p.actors.find(e.target);
            const bool i_bite = _is_me(e.source);
            const bool i_am_bitten = _is_me(e.target);
            const bool near = i_bite || i_am_bitten || (victim && dist_sq(victim) < NEAR_BITE_SQ);
            if (near) {
                if (attacker) {
                    attacker->trigger_bite(QString(), false, true);
                }
                if (victim) {
                    victim->trigger_hurt();
                }
            }
            if (i_am_bitten) {
                _p.match.prediction.note_bitten();
                _p.hud.flash_damage_vignette();
                _p.services.play_sound(QStringLiteral("hurt"));
                _pulse_fov(1.8);
            } else if (i_bite) {
                _p.services.play_sound(QStringLiteral("eat"), 0.85);
            }
            break;
        }
        case TickEventType::EatFish: {
            Fish3D* killer = _p.actors.find(e.source);
            const bool i_kill = _is_me(e.source);
            const bool near =
                i_kill || _is_me(e.target) || (killer && dist_sq(killer) < NEAR_KILL_SQ);
            const QString chomp = _p.services.t(QStringLiteral("hud_eat_fish_pop"));
            if (near) {
                _p.services.play_sound(QStringLiteral("eat_big"));
                if (killer) {
                    killer->trigger_bite(i_kill ? chomp : QString(), true, true);
                }
            }
            if (i_kill) {
                ++_p.match.match_kills;
                _p.hud.trigger_hud_eat(chomp, true);
                _p.hud.show_celebration(_p.services.t(QStringLiteral("hud_eat_fish_banner")));
                _pulse_fov(4.0);
            }
            break;
        }
        }
    }
}

void ArenaTickHandler::flush_progress(bool match_completed) {
    MatchState& m = _p.match;
    const qint64 score_gain = std::max<qint64>(0, m.match_best_score - m.reported_score);
    const qint64 kill_gain = std::max<qint64>(0, m.match_kills - m.reported_kills);
    if (score_gain == 0 && kill_gain == 0 && !match_completed) {
        return;
    }
    m.reported_score = std::max(m.reported_score, m.match_best_score);
    m.reported_kills = std::max(m.reported_kills, m.match_kills);
    ++m.progress_reports;
    _p.services.report_match_progress(score_gain, kill_gain, m.match_best_score, match_completed);
}

} // namespace gw
