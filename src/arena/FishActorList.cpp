#include "arena/FishActorList.h"

#include "actors/Fish3D.h"

#include <algorithm>

namespace gw {

FishActorList::FishActorList(QObject* parent)
    : QAbstractListModel(parent) {}

FishActorList::~FishActorList() {
    clear();
}

int FishActorList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant FishActorList::data(const QModelIndex& index, int role) const {
    if (index.row() < 0 || index.row() >= count()) {
        return {};
    }
    Fish3D* actor = _order[static_cast<std::size_t>(index.row())];
    if (role == ActorRole) {
        return QVariant::fromValue<QObject*>(actor);
    }
    if (role == ShownRole) {
        return shown(actor);
    }
    return {};
}

QHash<int, QByteArray> FishActorList::roleNames() const {
    return {{ActorRole, QByteArrayLiteral("actor")}, {ShownRole, QByteArrayLiteral("shown")}};
}

void FishActorList::update_shown(const QVector3D& camera) {
    constexpr float limit = static_cast<float>(SHOWN_DISTANCE * SHOWN_DISTANCE);
    for (int row = 0; row < count(); ++row) {
        Fish3D* actor = _order[static_cast<std::size_t>(row)];
        Slot& slot = _slots.find(actor)->second;
        const bool near = (actor->world_position() - camera).lengthSquared() < limit;
        if (near != slot.shown) {
            slot.shown = near;
            const QModelIndex at = index(row);
            Q_EMIT dataChanged(at, at, {ShownRole});
        }
    }
}

bool FishActorList::shown(const Fish3D* actor) const {
    const auto it = _slots.find(actor);
    return it != _slots.end() && it->second.shown;
}

Fish3D* FishActorList::find(const QString& id) const {
    const auto it = _by_id.find(id);
    return it == _by_id.end() ? nullptr : it->second;
}

Fish3D* FishActorList::create(const QString& id, const std::function<void(Fish3D&)>& prepare) {
    auto* actor = new Fish3D(this);
    if (prepare) {
        prepare(*actor);
    }
    const int row = count();
    beginInsertRows({}, row, row);
    _by_id.emplace(id, actor);
    _slots.emplace(actor, Slot{id, true});
    _order.push_back(actor);
    endInsertRows();
    Q_EMIT count_changed();
    return actor;
}

void FishActorList::begin_pass() {
    for (auto& [actor, slot] : _slots) {
        slot.seen = false;
    }
}

void FishActorList::mark_seen(Fish3D* actor) {
    const auto it = _slots.find(actor);
    if (it != _slots.end()) {
        it->second.seen = true;
    }
}

void FishActorList::drop_unseen(const std::function<void(Fish3D*)>& gone) {
    for (int row = count() - 1; row >= 0; --row) {
        Fish3D* actor = _order[static_cast<std::size_t>(row)];
        const auto it = _slots.find(actor);
        if (it->second.seen) {
            continue;
        }
        if (gone) {
            gone(actor);
        }
        beginRemoveRows({}, row, row);
        _by_id.erase(it->second.id);
        _slots.erase(it);
        _order.erase(_order.begin() + row);
        endRemoveRows();
        actor->deleteLater();
        Q_EMIT count_changed();
    }
}

void FishActorList::clear() {
    if (_order.empty()) {
        return;
    }
    beginResetModel();
    for (Fish3D* actor : _order) {
        delete actor;
    }
    _order.clear();
    _by_id.clear();
    _slots.clear();
    endResetModel();
    Q_EMIT count_changed();
}

QString FishActorList::id_of(const Fish3D* actor) const {
    const auto it = _slots.find(actor);
    return it == _slots.end() ? QString() : it->second.id;
}

} // namespace gw
