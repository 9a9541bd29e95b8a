#pragma once

class QObject;

namespace gw {

// The draws of a 3D scene counted from its description: one per shown model with a geometry (an
// instanced model is one draw), one per particle kind, plus the post effect's full-screen pass.
struct SceneDraws {
    int models = 0;
    int instanced = 0;
    int particle_kinds = 0;
    int shadow_casters = 0;
    int total() const { return models + particle_kinds + 1; }

    // Walks every object under root; a model counts when it and all its scene parents are shown.
    static SceneDraws count(QObject* root);
};

} // namespace gw
