#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// The stand-in server as a child process: started on a given (or any free) port with a data
// folder and a fixed seed, stopped with SIGTERM.
class ServerProcess {
public:
    ~ServerProcess();

    // Starts and waits for the listening line; false when it does not come. `extra` goes to
    // the server after the usual arguments.
    bool start(const QString& data_dir, int port = 0, int seed = 7, const QStringList& extra = {});
    // SIGTERM and wait; true when the process ended with exit code 0.
    bool stop();
    // SIGKILL, as a crash would end it.
    void kill();
    // SIGSTOP and SIGCONT: a server that hangs and comes back.
    void pause();
    void resume();

    int port() const { return _port; }
    QByteArray output();

private:
    QProcess _process;
    QByteArray _out;
    int _port = 0;
};
