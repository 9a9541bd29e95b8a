#pragma once

// Keeps every console line of a test run and still passes it on, so that a test can look for a
// line or check that a secret never shows.

#include <QStringList>
#include <QtGlobal>

namespace gw::test {

class ConsoleCapture {
public:
    static void install() { previous() = qInstallMessageHandler(&ConsoleCapture::handle); }
    static void uninstall() { qInstallMessageHandler(previous()); }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }

private:
    static QtMessageHandler& previous() {
        static QtMessageHandler p = nullptr;
        return p;
    }
    static void handle(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
        lines() << msg;
        if (previous())
            previous()(type, ctx, msg);
    }
};

} // namespace gw::test
