#pragma once

#include "ocean/WorldTools.h"

#include <QVector3D>
#include <functional>
#include <vector>

namespace gw {

class Rng;

// Decorative creatures: starfish on the seabed, turtles on slow ellipses, pulsing jellyfish.
// Each kind's parts are instance batches so the whole set costs a few draws.
class SeaCreatures {
public:
    static constexpr int STARFISH = 85;
    static constexpr int TURTLES = 5;
    static constexpr int JELLIES = 14;
    static constexpr int TENTACLES = 8;

    struct Turtle {
        double cx, cz, cy, rx, rz, speed, phase;
        QVector3D position;
        double heading = 0.0;
        double flap = 0.0;
    };

    struct Jelly {
        QVector3D base;
        double phase = 0.0;
        Rgba colour;
        QVector3D position;
        QVector3D bell_scale{1, 1, 1};
    };

    using HeightFn = std::function<double(double, double)>;

    explicit SeaCreatures(HeightFn height)
        : _height(std::move(height)) {}

    void build_starfish(Rng& rng);
    void build_turtles();
    void build_jellies(Rng& rng);
    void animate(double t);

    const InstanceBatch& starfish() const { return _starfish; }
    // Shells (hemispheres) and every sphere part of the turtles (rim, head, eyes, flippers).
    const InstanceBatch& turtle_shells() const { return _turtle_shells; }
    const InstanceBatch& turtle_parts() const { return _turtle_parts; }
    const InstanceBatch& jelly_bells() const { return _jelly_bells; }
    const InstanceBatch& jelly_tentacles() const { return _jelly_tentacles; }
    const std::vector<Turtle>& turtles() const { return _turtles; }
    const std::vector<Jelly>& jellies() const { return _jellies; }

private:
    HeightFn _height;
    std::vector<Turtle> _turtles;
    std::vector<Jelly> _jellies;
    InstanceBatch _starfish;
    InstanceBatch _turtle_shells;
    InstanceBatch _turtle_parts;
    InstanceBatch _jelly_bells;
    InstanceBatch _jelly_tentacles;
};

} // namespace gw
