#include "LoadRun.h"

#include <QCoreApplication>
#include <cstdio>

// Exit codes: 0 every client joined and kept its link, 1 some did not, 2 bad flags or no server.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString message;
    const auto options = gw::load::LoadOptions::parse(QCoreApplication::arguments(), &message);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return message.startsWith(QStringLiteral("Usage")) ? 0 : 2;
    }
    gw::load::LoadRun run(*options);
    const auto result = run.run(&message);
    if (!result) {
        std::fprintf(stderr, "[Load] %s\n", qPrintable(message));
        return 2;
    }
    std::printf("%s%s\n", qPrintable(result->report()), qPrintable(result->json()));
    return result->complete() ? 0 : 1;
}
