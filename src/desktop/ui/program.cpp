#include "desktop/ui/program.h"

#include "desktop/settingsfile.h"
#include "desktop/ui/integration.h"
#include "files/names.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace tablion::desktop {

namespace {

void print(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// While the application connects to its display, Qt's messages wait here: when it cannot
// connect, one line says so instead of Qt's abort; otherwise they are passed on as they came.
struct HeldMessage {
    QtMsgType type;
    QString text;
};
QList<HeldMessage>* heldMessages = nullptr;
QString failedPlatform;

void holdMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        print(stderr, QStringLiteral("tablion: нет дисплея: не удалось подключиться к графическому "
                                     "сеансу%1\n")
                          .arg(failedPlatform.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" (платформа Qt «%1»)").arg(failedPlatform)));
        std::_Exit(1);
    }
    if (heldMessages) heldMessages->append({type, text});
}

} // namespace

int runProgram(int argc, char** argv, std::vector<Extension> extensions,
               std::vector<WindowPart> parts) {
    // The arguments as their bytes: a file name from an old disk opens by the name it has.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << files::nameOf(argv[i]);

    CommandLine line;
    for (Extension& extension : extensions)
        line.add(std::move(extension));
    Request request = line.read(arguments);
    if (request.kind == Request::Window) {
        if (const std::optional<int> status = line.runExtensions(argc, argv)) return *status;
        request = line.finish(request);
    }
    switch (request.kind) {
    case Request::Help:
    case Request::Version:
        print(stdout, request.text);
        return 0;
    case Request::Error:
        print(stderr, QStringLiteral("tablion: %1 (справка: tablion --help)\n").arg(request.text));
        return 1;
    case Request::Window:
        break;
    }

    if (const QString reason = noDisplayReason(request.platform); !reason.isEmpty()) {
        print(stderr, reason + u'\n');
        return 1;
    }

    QList<HeldMessage> held;
    heldMessages = &held;
    failedPlatform = request.platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM")
                                                : request.platform;
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    heldMessages = nullptr;
    for (const HeldMessage& message : held)
        qt_message_output(message.type, QMessageLogContext(), message.text);

    // The settings are kept under these names (desktop/recent.h).
    QCoreApplication::setOrganizationName(QStringLiteral("Tablion"));
    QCoreApplication::setApplicationName(look::applicationName);
    QCoreApplication::setApplicationVersion(QStringLiteral(TABLION_VERSION));
    guardSettings(); // before the first setting is read

    look::setUpApplication();
    MainWindow window;
    std::vector<std::unique_ptr<QObject>> joined; // made after the window, so they go first
    for (const WindowPart& part : parts)
        if (part) joined.push_back(part(window));
    window.start();
    if (!request.file.isEmpty()) openAfterSplash(window, request.file);
    return app.exec();
}

} // namespace tablion::desktop
