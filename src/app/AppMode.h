#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QGuiApplication;
class QQmlEngine;

namespace gw {

// One way of running the executable, chosen by its command-line flag. Each mode lives in its own
// file in this folder and registers itself with a static AppModeRegistration, so adding a mode
// needs no edit to a shared file.
struct AppMode {
    QString flag;    // e.g. "--gallery"; empty for the game itself, the run without a flag
    QString usage;   // arguments after the flag, for the usage text
    QString summary; // one line for the usage text
    // Receives the application and every argument after the program name; returns the exit code.
    std::function<int(QGuiApplication&, const QStringList&)> run;
};

const std::vector<AppMode>& app_modes();
// The mode with no flag, or nullptr.
const AppMode* default_app_mode();
QString app_usage(const QString& program);

struct AppModeRegistration {
    explicit AppModeRegistration(AppMode mode);
};

// Makes the QML engine see every QML module linked into the executable.
void prepare_qml_engine(QQmlEngine& engine);

} // namespace gw
