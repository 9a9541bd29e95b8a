#pragma once

#include "render/Mesh.h"

#include <QString>
#include <functional>
#include <memory>

namespace gw {

// Meshes that many objects share, built once per run and kept by name until the program ends.
// GUI thread only.
class MeshCache {
public:
    using Builder = std::function<Mesh()>;

    // The mesh of that name, built by `build` on the first request.
    static std::shared_ptr<const Mesh> get(const QString& name, const Builder& build);
    // The mesh of that name, built by its registered builder on the first request; null when the
    // name is neither built nor registered.
    static std::shared_ptr<const Mesh> get(const QString& name);
    // Lets QML name a mesh (ProceduralGeometry.mesh_name) that C++ knows how to build.
    static void register_builder(const QString& name, Builder build);
    static bool contains(const QString& name);
    // How many meshes the cache has built in this run.
    static int build_count();
};

} // namespace gw
