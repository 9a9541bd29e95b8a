/*
 * Keeps one process-wide table of finished meshes and one of named builders; a request that misses
 * the first runs a builder and stores its result, so later requests share that object.
 */
#include "render/MeshCache.h"

#include <QHash>

namespace gw {

namespace {

struct CacheState {
    QHash<QString, std::shared_ptr<const Mesh>> meshes;
    QHash<QString, MeshCache::Builder> builders;
    int builds = 0;
};

CacheState& state() {
    static CacheState s;
    return s;
}

} // namespace

std::shared_ptr<const Mesh> MeshCache::get(const QString& name, const Builder& build) {
    auto& s = state();
    auto it = s.meshes.constFind(name);
    if (it != s.meshes.cend())
        return it.value();
    // Nothing is stored for a name without a builder, so registering one later still works.
    if (!build)
        return nullptr;
    auto mesh = std::make_shared<const Mesh>(build());
    ++s.builds;
    s.meshes.insert(name, mesh);
    return mesh;
}

std::shared_ptr<const Mesh> MeshCache::get(const QString& name) {
    return get(name, state().builders.value(name));
}

// A new builder for a mesh already built has no effect, because get finds the stored mesh first.
void MeshCache::register_builder(const QString& name, Builder build) {
    state().builders.insert(name, std::move(build));
}

bool MeshCache::contains(const QString& name) {
    return state().meshes.contains(name);
}

int MeshCache::build_count() {
    return state().builds;
}

} // namespace gw
