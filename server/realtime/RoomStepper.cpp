/*
 * Steps the rooms and sends each member its tick frame, in two phases. First each room is stepped
 * and encoded by its own worker, which touches only its own work list and encoder; then the
 * calling thread goes through the finished work, sends the frames and updates each link's
 * needs_full_foods. That flag carries over between steps and decides whether the link's next frame
 * has the full food list or just the added foods.
 */
#include "server/realtime/RoomStepper.h"

#include "server/realtime/ClientLink.h"
#include "server/realtime/LinkWriter.h"
#include "server/realtime/TickTrace.h"
#include "server/realtime/UnsentBudget.h"
#include "server/realtime/WorkerPool.h"
#include "server/rooms/RoomRegistry.h"

namespace gw {

RoomStepper::RoomStepper() {
    _encoders.push_back(std::make_unique<TickEncoder>());
}

// At least one encoder stays, for stepping without a pool. Workers index this list by their
// number, so it must be at least as long as the pool before step runs.
void RoomStepper::set_threads(int threads) {
    _encoders.resize(1);
    while (int(_encoders.size()) < threads) {
        _encoders.push_back(std::make_unique<TickEncoder>());
    }
}

void RoomStepper::step(RoomRegistry& rooms, const QHash<QString, std::vector<ClientLink*>>& members,
                       WorkerPool* pool, const UnsentBudget& unsent, double dt) {
    const int workers = pool ? pool->size() : 1;
    std::vector<std::vector<RoomWork>> work(static_cast<std::size_t>(workers));
    for (const auto& room : rooms.rooms()) {
        auto owner = _room_workers.find(room->id());
        if (owner == _room_workers.end()) {
            // New rooms are dealt out in turn: with 3 workers they go to 0, 1, 2, then 0 again.
            // The number is kept until forget and indexes work, so the pool must not shrink below
            // it meanwhile.
            owner = _room_workers.insert(room->id(), _next_room_worker++ % workers);
        }
        work[std::size_t(*owner)].push_back(
            {room.get(), members.value(room->id()), false, {}, {}, {}, {}});
    }
    // One timestamp serves all rooms of this step, and -1 turns tracing off.
    const double trace_ms = _trace != nullptr && _trace->active() ? TickTrace::unix_ms_now() : -1;
    const auto step_rooms = [&](int worker) {
        TickEncoder& encoder = *_encoders[std::size_t(worker)];
        for (RoomWork& w : work[std::size_t(worker)]) {
            _step_room(w, encoder, dt, trace_ms);
        }
    };
    if (pool) {
        // The loop below reads what the workers wrote, so this call has to return only after they
        // have finished.
        pool->run_on_all(step_rooms);
    } else {
        step_rooms(0);
    }
    // Each frame is passed to its link's thread, which writes it out; nothing waits for that.
    QByteArray trace;
    for (auto& per_worker : work) {
        for (RoomWork& w : per_worker) {
            _send_ticks(w, unsent);
            trace.append(w.trace);
        }
    }
    if (trace_ms >= 0) {
        _trace->write(std::move(trace));
    }
}

void RoomStepper::_step_room(RoomWork& work, TickEncoder& encoder, double dt, double trace_ms) {
    Room& room = *work.room;
    const qint64 tick = room.sim().tick();
    room.step(dt);
    // The tick number shows whether the step really advanced the sim; without that check the same
    // tick could be traced twice.
    if (trace_ms >= 0 && room.sim().tick() != tick) {
        TickTrace::append_room(work.trace, room.sim(), room.id(), trace_ms);
    }
    work.full_due = room.take_full_foods_due();
    if (!work.members.empty()) {
        bool full = work.full_due;
        bool added = false;
        // Finds out which bodies are needed, so each is encoded and converted at most once per
        // room. With two up-to-date members and one newcomer both are built; when the full list is
        // due for everyone, the added one is skipped.
        for (const ClientLink* c : work.members) {
            full = full || c->needs_full_foods;
            added = added || !c->needs_full_foods;
        }
        encoder.begin(room.sim());
        if (full) {
            work.full = QString::fromUtf8(encoder.full_body());
        }
        if (added && !work.full_due) {
            work.added = QString::fromUtf8(encoder.added_body());
        }
        const sim::OceanSim& sim = room.sim();
        work.frames.reserve(work.members.size());
        for (const ClientLink* c : work.members) {
            const sim::SimFish* fish = sim.find(c->player_id);
            work.frames.push_back(
                TickEncoder::frame(sim.tick(), fish != nullptr ? fish->input_seq : 0,
                                   work.full_due || c->needs_full_foods ? work.full : work.added));
        }
    }
    // Cleared after encoding, because the bodies read this tick's events and added foods, and also
    // for rooms without members.
    room.sim().clear_tick_outputs();
}

void RoomStepper::_send_ticks(const RoomWork& work, const UnsentBudget& unsent) {
    for (std::size_t i = 0; i < work.members.size(); ++i) {
        ClientLink* c = work.members[i];
        if (!unsent.has_room(*c)) {
            // The skipped frame's added foods are lost to this link, so its next frame must carry
            // the full list.
            c->needs_full_foods = true;
            continue;
        }
        c->out->send(work.frames[i]);
        c->needs_full_foods = false;
    }
}

} // namespace gw
