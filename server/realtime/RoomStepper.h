#pragma once

#include "server/realtime/TickEncoder.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace gw {

struct ClientLink;
class Room;
class RoomRegistry;
class TickTrace;
class UnsentBudget;
class WorkerPool;

// One tick of every room: each room belongs to one worker, which steps it and writes its frames;
// then each member's link is given the frame it needs.
class RoomStepper {
public:
    RoomStepper();

    // One encoder per thread the rooms are stepped on.
    void set_threads(int threads);
    // Every room tick stepped from now on goes to the trace too; nullptr for none.
    void set_trace(TickTrace* trace) { _trace = trace; }
    // A closed room's worker is free for the next room.
    void forget(const QString& room_id) { _room_workers.remove(room_id); }

    // Steps every room by dt, on the pool's threads when there is a pool, and passes each
    // member with room for it its room's tick.
    void step(RoomRegistry& rooms, const QHash<QString, std::vector<ClientLink*>>& members,
              WorkerPool* pool, const UnsentBudget& unsent, double dt);

private:
    // One room's tick: its members, and the frames written for them.
    struct RoomWork {
        Room* room;
        std::vector<ClientLink*> members;
        bool full_due = false;
        QString full;
        QString added;
        // Each member's frame, in the order of the members.
        std::vector<QString> frames;
        QByteArray trace;
    };

    // Traces the step at trace_ms (Unix time) when that is not negative.
    static void _step_room(RoomWork& work, TickEncoder& encoder, double dt, double trace_ms);
    static void _send_ticks(const RoomWork& work, const UnsentBudget& unsent);

    std::vector<std::unique_ptr<TickEncoder>> _encoders;
    QHash<QString, int> _room_workers;
    int _next_room_worker = 0;
    TickTrace* _trace = nullptr;
};

} // namespace gw
