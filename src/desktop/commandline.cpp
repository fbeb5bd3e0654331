/*
 * Turns the arguments into a Request, and tells when the window has no display to open on.
 * Extensions are added before read, since the parser must know their options. read settles help,
 * version and faults; for a Window request runExtensions then offers the parsed line to the
 * features, and finish checks the number of files last, because a feature may take several. The
 * parser carries the state between these calls: runExtensions and finish look at the line read
 * last.
 */
#include "desktop/commandline.h"

#include "files/names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tablion::desktop {

namespace {

const QString program = QStringLiteral("tablion");

// Qt's own options: those with a value and the switches. They are not shown in the help.
const QStringList qtValueOptions = {
    "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry", "qwindowicon",
    "qwindowtitle",       "display",       "geometry",   "title",           "name",
    "style",              "stylesheet",    "session",    "qmljsdebugger",   "visual",
};
const QStringList qtSwitches = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

// Names come from the parser without dashes: "x" and "colour" give «-x», «--colour». Both values
// go into one arg call, so a "%1" typed by the user is not filled in again.
QString quoted(const QStringList& names) {
    QStringList list;
    for (const QString& name : names)
        list << QStringLiteral("«%1%2»").arg(name.size() == 1 ? "-" : "--", files::shown(name));
    return list.join(QStringLiteral(", "));
}

// The left column of the help: "-h, --help", or "--name ЗНАЧЕНИЕ" for an option that takes a
// value.
QString optionNames(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& name : option.names())
        names << (name.size() == 1 ? "-" : "--") + name;
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty()) text += QStringLiteral(" ") + option.valueName();
    return text;
}

} // namespace

CommandLine::CommandLine()
    : help_({"h", "help"}, QStringLiteral("показать эту справку и выйти")),
      version_({"v", "version"}, QStringLiteral("показать версию программы и выйти")),
      platform_("platform", QString(), QStringLiteral("ИМЯ")) {
    // Single-dash words are whole options, as Qt's own are: "-reverse" is not "-r -e -v...".
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.addOption(help_);
    parser_.addOption(version_);
    shown_ << help_ << version_;
    platform_.setFlags(QCommandLineOption::HiddenFromHelp);
    parser_.addOption(platform_);
    for (const QString& name : qtValueOptions) {
        // The value name makes the parser take the next word as the value: in "-style fusion
        // plan.met" the file is plan.met. Declared as a switch, the option would leave fusion as
        // the first file.
        QCommandLineOption option(name, QString(), QStringLiteral("ЗНАЧЕНИЕ"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser_.addOption(option);
    }
    for (const QString& name : qtSwitches) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser_.addOption(option);
    }
    parser_.addPositionalArgument(QStringLiteral("ФАЙЛ.met"), QString());
}

void CommandLine::add(Extension extension) {
    for (const QCommandLineOption& option : extension.options) {
        parser_.addOption(option);
        if (!(option.flags() & QCommandLineOption::HiddenFromHelp)) shown_ << option;
    }
    usage_ << extension.usage;
    // Moved only after its options and usage have been read, as the move may empty them.
    extensions_.push_back(std::move(extension));
}

Request CommandLine::read(const QStringList& arguments) {
    Request request;
    // parse only reports a fault, where process would print a message and end the program itself.
    const bool parsed = parser_.parse(arguments);
    // Help and version answer even a line with faults in it.
    if (parser_.isSet(help_)) return {Request::Help, helpText(), {}, {}};
    if (parser_.isSet(version_)) return {Request::Version, versionText(), {}, {}};
    if (!parsed) {
        request.kind = Request::Error;
        const QStringList unknown = parser_.unknownOptionNames();
        // Qt gives a missing value only as a message, such as "Missing value after '-style'.", so
        // the option is cut out from between the quotes. Its dashes come with it, which is why
        // quoted is not used there.
        static const QRegularExpression missingValue(QStringLiteral("'([^']*)'"));
        if (unknown.size() == 1)
            request.text = QStringLiteral("неизвестный параметр %1").arg(quoted(unknown));
        else if (!unknown.isEmpty())
            request.text = QStringLiteral("неизвестные параметры %1").arg(quoted(unknown));
        else if (const auto match = missingValue.match(parser_.errorText()); match.hasMatch())
            request.text = QStringLiteral("у параметра «%1» нет значения")
                               .arg(files::shown(match.captured(1)));
        else
            request.text = parser_.errorText();
        return request;
    }
    request.platform = parser_.value(platform_);
    const QStringList files = parser_.positionalArguments();
    // Further files are left for finish to judge, after the extensions have run.
    if (!files.isEmpty()) request.file = files.first();
    return request;
}

std::optional<int> CommandLine::runExtensions(int& argc, char** argv) const {
    // Extensions run in the order they were added, and the first to return a status keeps the
    // later ones from running. A status of 0 counts too: only nullopt passes the line on.
    for (const Extension& extension : extensions_)
        if (extension.run)
            if (const std::optional<int> status = extension.run(parser_, argc, argv)) return status;
    return std::nullopt;
}

Request CommandLine::finish(Request request) const {
    const QStringList names = parser_.positionalArguments();
    // For "a.met b.met" the fault names b.met, the first file too many. Requests of other kinds
    // pass unchanged.
    if (request.kind == Request::Window && names.size() > 1) {
        request.kind = Request::Error;
        request.text = QStringLiteral("лишний аргумент «%1»: открывается один файл схемы")
                           .arg(files::shown(names.at(1)));
    }
    return request;
}

QString CommandLine::helpText() const {
    QStringList lines;
    lines << QStringLiteral("Использование: %1 [ПАРАМЕТРЫ] [ФАЙЛ.met]").arg(program);
    for (const QString& usage : usage_)
        lines << QStringLiteral("       %1 %2").arg(program, usage);
    lines << QString()
          << QStringLiteral("Таблион-Калькулятор для пауэрлифтера: планировщик курса приема "
                            "таблеток")
          << QStringLiteral("длительностью до восьми недель и калькулятор его стоимости.")
          << QString();

    QList<QPair<QString, QString>> rows;
    // The file argument must stay the first row: it is printed under its own heading, and the
    // options start at row 1.
    rows << qMakePair(QStringLiteral("ФАЙЛ.met"),
                      QStringLiteral("файл схемы: открывается после заставки, как в окне "
                                     "«Открыть схему»"));
    for (const QCommandLineOption& option : shown_)
        rows << qMakePair(optionNames(option), option.description());
    // The longest left cell sets the column: with "-v, --version" as the longest, width is 13, and
    // each description starts after 2 + 13 + 2 = 17 characters.
    qsizetype width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.first.size());
    auto row = [&](const QPair<QString, QString>& r) {
        return QStringLiteral("  ") + r.first.leftJustified(width + 2) + r.second;
    };
    lines << QStringLiteral("Аргументы:") << row(rows.first()) << QString()
          << QStringLiteral("Параметры:");
    for (qsizetype i = 1; i < rows.size(); ++i)
        lines << row(rows.at(i));
    lines << QString()
          << QStringLiteral("Принимаются и стандартные параметры Qt: -platform ИМЯ, -style ИМЯ, "
                            "-reverse и другие.");
    return lines.join(u'\n') + u'\n';
}

QString CommandLine::versionText() {
    return QStringLiteral("Таблион %1\n"
                          "Лицензия GPL-3.0-or-later: GNU GPL версии 3 или более поздней.\n"
                          "Это свободная программа: её можно изменять и распространять.\n"
                          "Гарантий нет в пределах, допускаемых законом.\n")
        .arg(QStringLiteral(TABLION_VERSION));
}

QString noDisplayReason(const QString& platform) {
    // A platform given on the command line goes before the environment's.
    QString name = platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : platform;
    // "wayland;xcb" tries each in turn; "xcb:option" carries options.
    name = name.section(u';', 0, 0).section(u':', 0, 0).trimmed();
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Wayland clients try the socket wayland-0 when WAYLAND_DISPLAY is not set, so its presence
    // counts as a display. Without the check for an empty directory the socket would be looked for
    // in the root.
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                         (!runtime.isEmpty() && QFileInfo::exists(runtime + "/wayland-0"));
    const QString prefix = QStringLiteral("%1: нет дисплея: окну программы нужен графический "
                                          "сеанс ")
                               .arg(program);
    // With no platform named, either kind of display is enough, so this fails only when both are
    // missing.
    if (name.isEmpty() && !x11 && !wayland)
        return prefix + QStringLiteral("(не заданы DISPLAY и WAYLAND_DISPLAY)");
    if (name == u"xcb" && !x11) return prefix + QStringLiteral("(не задан DISPLAY)");
    // The prefix also covers variants such as "wayland-egl".
    if (name.startsWith(u"wayland") && !wayland)
        return prefix + QStringLiteral("(не задан WAYLAND_DISPLAY)");
    // Other platforms, such as offscreen, are not held to either variable.
    return {};
}

} // namespace tablion::desktop
