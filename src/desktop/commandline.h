// The program's command line: tablion [FILE.met], --help and --version, in Russian.
//
// Qt's own options (-platform, -style, -reverse...) are known here too, so that they pass through
// unharmed; QApplication takes them. A feature with options of its own adds them as an Extension:
// they appear in the help, and the feature's run decides, before any window or display is
// needed, whether it does the program's whole work itself.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tablion::desktop {

struct Extension {
    QList<QCommandLineOption> options;
    QStringList usage; // more forms of the usage line, without the program's name
    // Called once the line has been read without fault: an exit status when this feature did
    // the program's whole work, nullopt when the window is to start.
    std::function<std::optional<int>(const QCommandLineParser& parser, int& argc, char** argv)>
        run;
};

// What the command line asks for.
struct Request {
    enum Kind { Window, Help, Version, Error };
    Kind kind = Window;
    QString text;     // the help, the version or the fault (one line), for Help, Version, Error
    QString file;     // Window: the scheme file to open after the splash, or empty
    QString platform; // the value of -platform, or empty
};

class CommandLine {
public:
    CommandLine();

    void add(Extension extension);
    // Reads the arguments, the program's name first. A Window request with more than one file
    // is an Error unless an extension's run takes the line first (see finish).
    Request read(const QStringList& arguments);
    // Runs the extensions on a line read as Window: an exit status when one did the work.
    std::optional<int> runExtensions(int& argc, char** argv) const;
    // The check after the extensions: at most one scheme file.
    Request finish(Request request) const;

    const QCommandLineParser& parser() const { return parser_; }
    QString helpText() const;
    static QString versionText();

private:
    QCommandLineParser parser_;
    QCommandLineOption help_;
    QCommandLineOption version_;
    QCommandLineOption platform_;
    QList<QCommandLineOption> shown_; // in the help, in this order
    QStringList usage_;
    std::vector<Extension> extensions_;
};

// Why the window cannot be shown on the platform given (or Qt's default one) in this
// environment, in one Russian line; empty when there is a display to try.
QString noDisplayReason(const QString& platform);

} // namespace tablion::desktop
