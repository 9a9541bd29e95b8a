/*
 * Holds the list of run modes that static AppModeRegistration objects fill before main() picks
 * one. The list is kept sorted by flag, which puts the mode with an empty flag first, and the
 * usage text is built from it in that order.
 */
#include "app/AppMode.h"

#include <QQmlEngine>
#include <algorithm>

namespace gw {

namespace {
std::vector<AppMode>& registry() {
    // Built on first use, because registrations in other source files may run before this file's
    // own statics are set up.
    static std::vector<AppMode> modes;
    return modes;
}
} // namespace

const std::vector<AppMode>& app_modes() {
    return registry();
}

const AppMode* default_app_mode() {
    for (const AppMode& m : registry()) {
        if (m.flag.isEmpty()) {
            // Points into the vector, so a later registration can invalidate it.
            return &m;
        }
    }
    return nullptr;
}

AppModeRegistration::AppModeRegistration(AppMode mode) {
    auto& modes = registry();
    modes.push_back(std::move(mode));
    // Static registration order depends on the link order; the usage text should not.
    std::sort(modes.begin(), modes.end(),
              [](const AppMode& a, const AppMode& b) { return a.flag < b.flag; });
}

QString app_usage(const QString& program) {
    QString text = QStringLiteral("usage:\n");
    for (const AppMode& m : app_modes()) {
        const QString call = m.flag.isEmpty() ? m.usage : m.flag + QLatin1Char(' ') + m.usage;
        text += QStringLiteral("  %1 %2\n      %3\n").arg(program, call.trimmed(), m.summary);
    }
    text += QStringLiteral("common options: --data-dir DIR, --host HOST, --port PORT, --mobile, "
                           "--quality auto|high|medium|low\n");
    return text;
}

void prepare_qml_engine(QQmlEngine& engine) {
    // Our modules keep their files under qrc:/qt/qml (the later Qt default).
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImportPath(QStringLiteral("qrc:/"));
}

} // namespace gw
