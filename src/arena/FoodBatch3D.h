#pragma once

#include "arena/Food3D.h"
#include "network/GameTick.h"
#include "render/InstanceTable.h"

#include <QMatrix4x4>
#include <QObject>
#include <QPointer>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <unordered_map>
#include <vector>

namespace gw {

// The arena's food field: one instance table per creature kind, kept in step with the server's
// food lists by single inserts and swap-removes, plus the flyers of eaten food. The QML view
// (FoodField3D.qml) binds one model per table; the batch must sit at the scene origin because
// flyers fly in world space.
class FoodBatch3D : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(gw::InstanceTable* table_0 READ table_0 CONSTANT)
    Q_PROPERTY(gw::InstanceTable* table_1 READ table_1 CONSTANT)
    Q_PROPERTY(gw::InstanceTable* table_2 READ table_2 CONSTANT)
    Q_PROPERTY(gw::InstanceTable* table_3 READ table_3 CONSTANT)
    Q_PROPERTY(QList<QObject*> flyers READ flyer_objects NOTIFY flyers_changed)
    Q_PROPERTY(int food_count READ food_count NOTIFY foods_changed)
    Q_PROPERTY(double draw_distance READ draw_distance CONSTANT)
    Q_PROPERTY(QVector3D bounds_min READ bounds_min CONSTANT)
    Q_PROPERTY(QVector3D bounds_max READ bounds_max CONSTANT)

public:
    static constexpr int KINDS = 4;
    static constexpr int INITIAL_CAPACITY_PER_KIND = 256;
    static constexpr double DRAW_DISTANCE = 95.0;

    struct Entry {
        int kind = 0;
        int slot = 0;
        QVector3D pos;
        double yaw = 0;
        QMatrix4x4 xf;
    };

    explicit FoodBatch3D(QObject* parent = nullptr);
    ~FoodBatch3D() override;

    // Makes the field equal to the list: inserts unknown ids, removes ids not listed. Known ids
    // keep their place even when the list moves them; an id listed twice is inserted once.
    void sync_foods(const std::vector<FoodItem>& foods);
    // Inserts the ids not yet in the field; removes nothing.
    void add_foods(const std::vector<FoodItem>& foods);
    // Removes the food and, when allowed and the eater exists, launches its flyer. An unknown id
    // does nothing.
    Q_INVOKABLE void consume_food(qint64 id, QObject* eater, bool allow_flyer = true);
    // The same for food given as maps {id, type, px, py, pz, val} (from QML or JSON); missing
    // keys read as 0 (val 1) and whole numbers are cut toward zero.
    Q_INVOKABLE void sync_food_maps(const QVariantList& foods);
    Q_INVOKABLE void add_food_maps(const QVariantList& foods);
    static FoodItem food_from_map(const QVariantMap& map);
    // Steps the flyers with the unclamped frame time.
    Q_INVOKABLE void process(double dt);

    InstanceTable* table(int kind) const;
    InstanceTable* table_0() const { return table(0); }
    InstanceTable* table_1() const { return table(1); }
    InstanceTable* table_2() const { return table(2); }
    InstanceTable* table_3() const { return table(3); }
    const std::vector<qint64>& ids_of_kind(int kind) const;
    const Entry* entry(qint64 id) const;
    int food_count() const { return static_cast<int>(_entries.size()); }
    const std::vector<Food3D*>& flyers() const { return _flyers; }
    QList<QObject*> flyer_objects() const;
    double draw_distance() const { return DRAW_DISTANCE; }
    QVector3D bounds_min() const { return {-220, -40, -140}; }
    QVector3D bounds_max() const { return {220, 60, 140}; }

    // Static transform of a food: turned about the vertical by its heading, at its position.
    static QMatrix4x4 food_transform(const QVector3D& pos, double yaw);

    // Takes a flyer made by Food3D::spawn_eaten_flyer.
    void adopt_flyer(Food3D* flyer);

Q_SIGNALS:
    void flyers_changed();
    void foods_changed();

private:
    void _insert(const FoodItem& item);
    void _remove(qint64 id);
    void _grow(int kind, int requested);

    std::array<InstanceTable*, KINDS> _tables{};
    std::array<std::vector<qint64>, KINDS> _ids;
    std::unordered_map<qint64, Entry> _entries;
    std::vector<Food3D*> _flyers;
};

} // namespace gw
