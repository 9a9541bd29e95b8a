#pragma once

#include "actors/Food3D.h"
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
//
// Once it knows where the camera is, the field sorts its food into bands around a view point:
// near food in the kind's table (full detail), far food in the kind's far table (fewer
// segments), and food past the drawing distance in no table at all. The bands are sorted again
// only when the camera has moved VIEW_SLACK from the view point, so resting food costs nothing
// per frame, and each band reaches VIEW_SLACK beyond its distance, so whatever is within the
// near distance of the camera is drawn in full and whatever is within the drawing distance is
// drawn.
class FoodBatch3D : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(gw::InstanceTable* table_0 READ table_0 CONSTANT)
    Q_PROPERTY(gw::InstanceTable* table_1 READ table_1 CONSTANT)
    Q_PROPERTY(gw::InstanceTable* table_2 READ table_2 CONSTANT)
    Q_PROPERTY(gw::InstanceTable* table_3 READ table_3 CONSTANT)
    Q_PROPERTY(gw::InstanceTable* far_table_0 READ far_table_0 CONSTANT)
    Q_PROPERTY(gw::InstanceTable* far_table_1 READ far_table_1 CONSTANT)
    Q_PROPERTY(gw::InstanceTable* far_table_2 READ far_table_2 CONSTANT)
    Q_PROPERTY(gw::InstanceTable* far_table_3 READ far_table_3 CONSTANT)
    Q_PROPERTY(QList<QObject*> flyers READ flyer_objects NOTIFY flyers_changed)
    Q_PROPERTY(int food_count READ food_count NOTIFY foods_changed)
    Q_PROPERTY(double draw_distance READ draw_distance CONSTANT)
    Q_PROPERTY(QVector3D bounds_min READ bounds_min CONSTANT)
    Q_PROPERTY(QVector3D bounds_max READ bounds_max CONSTANT)

public:
    static constexpr int KINDS = 4;
    static constexpr int INITIAL_CAPACITY_PER_KIND = 256;
    static constexpr double DRAW_DISTANCE = 95.0;
    static constexpr double NEAR_DISTANCE = 24.0;
    static constexpr double VIEW_SLACK = 8.0;

    enum Band { NEAR = 0, FAR = 1, PAST = 2 };
    static constexpr int BANDS = 3;

    struct Entry {
        int kind = 0;
        int band = NEAR;
        // The place in the band's list of the kind, and so in its table.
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
    // Where the camera is, every frame; sorts the bands again when it has moved VIEW_SLACK from
    // the view point (or on the first call). Until the first call, all food is near.
    void set_view_point(const QVector3D& camera);
    // The band a food at pos falls in around the current view point.
    int band_at(const QVector3D& pos) const;
    int rebands() const { return _rebands; }

    // The near table of a kind.
    InstanceTable* table(int kind) const;
    InstanceTable* far_table(int kind) const;
    InstanceTable* table_0() const { return table(0); }
    InstanceTable* table_1() const { return table(1); }
    InstanceTable* table_2() const { return table(2); }
    InstanceTable* table_3() const { return table(3); }
    InstanceTable* far_table_0() const { return far_table(0); }
    InstanceTable* far_table_1() const { return far_table(1); }
    InstanceTable* far_table_2() const { return far_table(2); }
    InstanceTable* far_table_3() const { return far_table(3); }
    // The ids of a kind in a band, in slot order.
    const std::vector<qint64>& ids_of_kind(int kind, int band = NEAR) const;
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
    // Puts the entry at the end of its band's list (and table).
    void _place(qint64 id, Entry& e);
    // Takes the entry out of its band's list, moving the band's last food into its slot.
    void _unplace(const Entry& e);
    void _grow(int band, int kind, int requested);
    void _reband();

    // Tables of the near and far bands; the past band has none.
    std::array<std::array<InstanceTable*, KINDS>, 2> _tables{};
    std::array<std::array<std::vector<qint64>, KINDS>, BANDS> _ids;
    QVector3D _view;
    bool _has_view = false;
    int _rebands = 0;
    std::unordered_map<qint64, Entry> _entries;
    std::vector<Food3D*> _flyers;
};

} // namespace gw
