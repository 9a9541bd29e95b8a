/*
 * Walks the object tree below a root and tallies the models that would be drawn, with instanced
 * and shadow-casting ones as subsets of that tally.
 */
#include "actors/SceneDraws.h"

#include <QObject>
#include <QVariant>

namespace gw {

namespace {
bool shown(const QObject* node) {
    for (const QObject* o = node; o; o = o->property("parent").value<QObject*>()) {
        const QVariant v = o->property("visible");
        if (v.isValid() && !v.toBool()) {
            return false;
        }
        // This test follows the visibility check, so the first ancestor outside the 3D scene can
        // still hide the node, but nothing above it is asked.
        if (!o->inherits("QQuick3DObject")) {
            break;
        }
    }
    return true;
}
} // namespace

SceneDraws SceneDraws::count(QObject* root) {
    SceneDraws d;
    if (!root) {
        return d;
    }
    const QList<QObject*> all = root->findChildren<QObject*>();
    for (QObject* o : all) {
        if (o->inherits("QQuick3DParticleModelParticle")) {
            ++d.particle_kinds;
        } else if (o->inherits("QQuick3DModel")) {
            const QObject* parent = o->parent();
            // A model directly under a model particle is its template, already covered by
            // particle_kinds, so it is not counted again.
            if (parent && parent->inherits("QQuick3DParticleModelParticle")) {
                continue;
            }
            if (!o->property("geometry").value<QObject*>() || !shown(o)) {
                continue;
            }
            ++d.models;
            d.instanced += o->property("instancing").value<QObject*>() ? 1 : 0;
            d.shadow_casters += o->property("castsShadows").toBool() ? 1 : 0;
        }
    }
    return d;
}

} // namespace gw
