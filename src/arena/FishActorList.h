#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <unordered_map>
#include <vector>

namespace gw {

class Fish3D;

// The arena's fish actors by fish identifier, as a list model: the scene's Repeater3D makes one
// Fish3DView per row, and rows are inserted and removed one by one, so a fish joining or leaving
// never rebuilds the views of the others.
class FishActorList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the arena game owns its actors")
    Q_PROPERTY(int count READ count NOTIFY count_changed)

public:
    enum Role { ActorRole = Qt::UserRole + 1, ShownRole };
    // Beyond this render distance from the camera a fish is lost in the fog and not drawn.
    static constexpr double SHOWN_DISTANCE = 130.0;

    explicit FishActorList(QObject* parent = nullptr);
    ~FishActorList() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Fish3D* find(const QString& id) const;
    // A new actor for the id, entered into the list; `prepare` runs before the row appears.
    Fish3D* create(const QString& id, const std::function<void(Fish3D&)>& prepare = {});
    // Marks every actor unseen; then mark_seen() for each present id; then drop_unseen().
    void begin_pass();
    void mark_seen(Fish3D* actor);
    // Removes and deletes the actors not marked since begin_pass(); calls `gone` for each first.
    void drop_unseen(const std::function<void(Fish3D*)>& gone = {});
    void clear();
    // Whether each actor's view is drawn, from the camera's render position; rows change only
    // when their flag does.
    void update_shown(const QVector3D& camera);
    bool shown(const Fish3D* actor) const;

    int count() const { return static_cast<int>(_order.size()); }
    const std::vector<Fish3D*>& actors() const { return _order; }
    QString id_of(const Fish3D* actor) const;

Q_SIGNALS:
    void count_changed();

private:
    struct Slot {
        QString id;
        bool seen = false;
        bool shown = true;
    };
    std::unordered_map<QString, Fish3D*> _by_id;
    std::unordered_map<const Fish3D*, Slot> _slots;
    std::vector<Fish3D*> _order;
};

} // namespace gw
