// Loads the ocean's scene description and counts what it draws: one draw per model (an
// instanced batch is one draw), one per particle kind, and the effect's full-screen pass.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <functional>

// With static linking nothing else refers to these plugins, so the linker could drop them and the
// QML import would fail.
Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_OceanPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_RenderPlugin)

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent c(&engine);
    // The inline source has no file of its own; the URL serves as its base for relative paths and
    // its name in error messages.
    c.setData("import Gillwick.Scenes\nOceanWorld {}\n", QUrl(QStringLiteral("qrc:/draws.qml")));
    QObject* root = c.create();
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
        return 1;
    }
    int models = 0;
    int shadow_casters = 0;
    int instanced = 0;
    int particles = 0;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(QObject*)> walk = [&](QObject* o) {
        const QByteArray cls = o->metaObject()->className();
        // A model directly under a model particle is left out, since the particle counts as the
        // draw.
        if (o->inherits("QQuick3DModel") && o->parent() &&
            !o->parent()->inherits("QQuick3DParticleModelParticle")) {
            // Without geometry there is nothing to draw; returning here also skips the model's
            // children.
            if (!o->property("geometry").value<QObject*>()) {
                return;
            }
            ++models;
            instanced += o->property("instancing").value<QObject*>() ? 1 : 0;
            shadow_casters += o->property("castsShadows").toBool() ? 1 : 0;
        } else if (o->inherits("QQuick3DParticleModelParticle")) {
            ++particles;
            return;
        }
        for (QObject* child : o->children()) {
            walk(child);
        }
    };
    walk(root);
    // The added 1 is the effect's full-screen pass.
    const int draws = models + particles + 1;
    std::printf("ocean draws: %d models (%d instanced batches), %d particle kinds, 1 effect pass\n",
                models, instanced, particles);
    std::printf("  main pass draws: %d (goal <= 40)\n", draws);
    std::printf("  shadow pass draws on desktop: %d (none on mobile)\n", shadow_casters);
    // The caller owns what create() returns, and it must go before the engine, which is destroyed
    // when main ends.
    delete root;
    return 0;
}
