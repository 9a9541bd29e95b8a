/*
 * Runs the server binary as a child process and gathers its merged output in one buffer, from
 * which start() reads the port the server really listens on. stop() is the graceful end whose exit
 * status is a result, while kill() and the destructor end the process by force and wait up to five
 * seconds for it to be gone.
 */
#include "ServerProcess.h"

#include <QRegularExpression>
#include <QTest>
#include <csignal>

ServerProcess::~ServerProcess() {
    if (_process.state() != QProcess::NotRunning) {
        _process.kill();
        _process.waitForFinished(5000);
    }
}

bool ServerProcess::start(const QString& data_dir, int port, int seed, const QStringList& extra) {
    _out.clear();
    _process.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList args =
        QStringList{QStringLiteral("--host"),      QStringLiteral("127.0.0.1"),
                    QStringLiteral("--port"),      QString::number(port),
                    QStringLiteral("--seed"),      QString::number(seed),
                    QStringLiteral("--data-dir"),  data_dir,
                    QStringLiteral("--admin-key"), QStringLiteral(GILLWICK_E2E_ADMIN_KEY)} +
        extra;
    _process.start(QStringLiteral(GILLWICK_SERVER_BIN), args);
    static const QRegularExpression listening(
        QStringLiteral("\\[Server\\] Listening on http://127\\.0\\.0\\.1:(\\d+)"));
    QRegularExpressionMatch m;
    const bool up = QTest::qWaitFor(
        [&] {
            // The whole buffer is matched on each poll, so a listening line split over two reads
            // is still found. An early exit ends the wait too, and the match then decides.
            _out += _process.readAll();
            m = listening.match(QString::fromUtf8(_out));
            return m.hasMatch() || _process.state() == QProcess::NotRunning;
        },
        15000);
    if (!up || !m.hasMatch()) {
        return false;
    }
    _port = m.captured(1).toInt();
    return _port > 0;
}

bool ServerProcess::stop() {
    if (_process.state() == QProcess::NotRunning) {
        return false;
    }
    // A process held by SIGSTOP does not act on SIGTERM until it is continued, so a paused server
    // is woken first.
    resume();
    _process.terminate();
    if (!_process.waitForFinished(10000)) {
        _process.kill();
        _process.waitForFinished(5000);
        return false;
    }
    return _process.exitStatus() == QProcess::NormalExit && _process.exitCode() == 0;
}

void ServerProcess::kill() {
    _process.kill();
    _process.waitForFinished(5000);
}

QByteArray ServerProcess::output() {
    _out += _process.readAll();
    return _out;
}

void ServerProcess::pause() {
    ::kill(static_cast<pid_t>(_process.processId()), SIGSTOP);
}

void ServerProcess::resume() {
    if (_process.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(_process.processId()), SIGCONT);
    }
}
