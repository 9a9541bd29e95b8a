#pragma once

#include "ocean/WorldTools.h"

#include <QVector2D>
#include <QVector3D>
#include <functional>
#include <vector>

namespace gw {

class Rng;
class Terrain;

// The seabed's furniture, generated once from the world generator: light shafts, kelp, corals,
// rocks and reef clusters, landmarks and bubble vents. Everything is instance batches so the
// thousands of pieces cost a handful of draws.
class Scenery {
public:
    // The seabed grid: 105 x 67 cells of 4 units from (-210, -135).
    static constexpr int GRID_X = 105;
    static constexpr int GRID_Z = 67;
    static constexpr double GRID_X0 = -210.0;
    static constexpr double GRID_Z0 = -135.0;
    static constexpr double CELL = 4.0;

    struct Grid {
        std::vector<QVector3D> positions;
        std::vector<Rgba> colours;
        std::vector<QVector2D> uv;
        // Two triangles per cell, (p00, p10, p11) and (p00, p11, p01).
        std::vector<std::uint32_t> indices;
    };

    struct Light {
        QVector3D position;
        Rgba colour;
        double energy = 1.0;
        double range = 10.0;
    };

    explicit Scenery(const Terrain& terrain)
        : _terrain(terrain) {}

    void build_terrain();
    void build_shafts(Rng& rng);
    void build_kelp(Rng& rng);
    void build_corals(Rng& rng);
    void build_rocks(Rng& rng);
    void build_landmarks(Rng& rng);
    void build_vents(Rng& rng);

    const Grid& grid() const { return _grid; }
    // Shaft transforms are local to the follow anchor.
    const InstanceBatch& shafts() const { return _shafts; }
    const InstanceBatch& kelp() const { return _kelp; }
    const InstanceBatch& coral_spires() const { return _coral_spires; }
    const InstanceBatch& coral_domes() const { return _coral_domes; }
    const InstanceBatch& coral_tips() const { return _coral_tips; }
    const InstanceBatch& rocks() const { return _rocks; }
    const InstanceBatch& cluster_rocks() const { return _cluster_rocks; }
    const InstanceBatch& cluster_spires() const { return _cluster_spires; }
    // Landmark pieces grouped by mesh: unit box, unit sphere, masts, columns, fallen columns,
    // the shell bowl and the sail. Boxes cast no shadow; the rest do.
    const InstanceBatch& boxes() const { return _boxes; }
    const InstanceBatch& spheres() const { return _spheres; }
    const InstanceBatch& masts() const { return _masts; }
    const InstanceBatch& columns() const { return _columns; }
    const InstanceBatch& fallen_columns() const { return _fallen; }
    const InstanceBatch& bowls() const { return _bowls; }
    const InstanceBatch& sails() const { return _sails; }
    const std::vector<Light>& lights() const { return _lights; }
    const std::vector<QVector3D>& vents() const { return _vents; }
    // Anchor points on the seabed of every piece that stands on it, for checks.
    const std::vector<QVector3D>& anchors() const { return _anchors; }

private:
    double _h(double x, double z) const;
    void _anchor(double x, double y, double z);

    const Terrain& _terrain;
    Grid _grid;
    InstanceBatch _shafts, _kelp, _coral_spires, _coral_domes, _coral_tips;
    InstanceBatch _rocks, _cluster_rocks, _cluster_spires;
    InstanceBatch _boxes, _spheres, _masts, _columns, _fallen, _bowls, _sails;
    std::vector<Light> _lights;
    std::vector<QVector3D> _vents;
    std::vector<QVector3D> _anchors;
};

} // namespace gw
