// Times the game from process start to its first drawn splash frame, and the same executable
// from process start to the first frame of an empty Qt Quick window, alternating the two runs;
// prints the medians and their ratio (goal: at most 1.5).
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/release/bench/app/bench_startup [runs]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds from start to the probe's "first frame" line; negative when it never came.
double time_once(const QString& what) {
    QTemporaryDir data;
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    probe.start(QStringLiteral(GILLWICK_EXE),
                {QStringLiteral("--startup-probe"), what, QStringLiteral("--data-dir"), data.path(),
                 QStringLiteral("--port"), QStringLiteral("9")});
    QByteArray out;
    while (probe.waitForReadyRead(10000)) {
        out += probe.readAllStandardOutput();
        if (out.contains("[StartupProbe] first frame")) {
            const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            probe.waitForFinished(10000);
            return ms;
        }
    }
    probe.kill();
    probe.waitForFinished();
    return -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;
    // One untimed run of each warms the file cache.
    time_once(QStringLiteral("empty"));
    time_once(QStringLiteral("splash"));
    std::vector<double> empty;
    std::vector<double> splash;
    for (int i = 0; i < runs; ++i) {
        const double e = time_once(QStringLiteral("empty"));
        const double s = time_once(QStringLiteral("splash"));
        if (e < 0 || s < 0) {
            std::fprintf(stderr, "bench_startup: a run drew no frame (is there a display?)\n");
            return 1;
        }
        empty.push_back(e);
        splash.push_back(s);
    }
    const double e = median(empty);
    const double s = median(splash);
    std::printf("start-up to first frame, median of %d runs:\n", runs);
    std::printf("  empty Qt Quick window  %8.1f ms\n", e);
    std::printf("  game, splash drawn     %8.1f ms\n", s);
    std::printf("  ratio                  %8.2f  (goal <= 1.50)\n", s / e);
    return 0;
}
