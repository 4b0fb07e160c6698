/*
 * Reads the command line into AppOptions and starts the platform from them. The ValueFlags table
 * drives the parser, the help text and the storing of values, so a flag with a plain text value
 * needs just a field and a row. parseOptions returns its result without keeping it; initialize
 * stores the copy that options() and startAutomation read, and until then those two see the
 * defaults. printHelpIfAsked works on its own, before an application object exists.
 */
#include "app.h"

#include "automation.h"
#include "config.h"
#include "console.h"
#include "native.h"
#include "storage.h"
#include "window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cstdio>
#include <vector>

namespace platform {
namespace {

AppOptions& current()
{
    static AppOptions o;
    return o;
}

// "600x800" gives 600 by 800; text of another form gives an invalid size, for which isEmpty() is
// true. At most five digits a side keeps toInt within range.
QSize parseSize(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return {};
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

// The flags that take a value, and where the value goes.
struct ValueFlag {
    const char* name;
    const char* valueName;
    const char* description;
    QString AppOptions::*target; // null: checked and set by applyValue
};

// The order counts: Flags::values is filled in the same order, and parseOptions pairs the two by
// index.
const ValueFlag ValueFlags[] = {
    {"documents", "DIR", "the documents directory (default: the platform's app data directory)",
     &AppOptions::documentsDir},
    {"resources", "DIR", "the resource directory (default: \"resources\" beside the binary)",
     &AppOptions::resourcesDir},
    {"server", "URL", "the server's base URL, ending in \"/\"", &AppOptions::serverUrl},
    {"stockfish", "PATH", "the Stockfish binary (default: \"stockfish\" on the PATH)", &AppOptions::stockfishPath},
    {"device-language", "CODE", "the device's UI language, e.g. fr-CA", &AppOptions::deviceLanguage},
    {"device-locale", "CODE", "the device's locale, e.g. de", &AppOptions::deviceLocale},
    {"store", "apple|other", "the store the build is for", nullptr},
    {"ca-file", "PEM", "extra CA certificates for the HTTP client", &AppOptions::caFile},
    {"window", "WxH", "the window size, e.g. 600x800", nullptr},
};
const char* const AutomationFlag = "automation";
const char* const AutomationHelp = "drive the app through commands on stdin (one JSON answer per line)";

// Returns false for a bad value and leaves the options as they were, so the default stays in
// force.
bool applyValue(AppOptions& o, const ValueFlag& flag, const QString& value)
{
    if (flag.target) {
        o.*flag.target = value;
        return true;
    }
    if (qstrcmp(flag.name, "store") == 0) {
        if (value != QLatin1String("apple") && value != QLatin1String("other"))
            return false;
        o.appleStore = value == QLatin1String("apple");
        return true;
    }
    // What is left is "window". A new row with a null target needs its own branch above, or its
    // value would be read as a size. A zero side, as in "00x800", fits the form but is turned down
    // here.
    const QSize size = parseSize(value);
    if (size.isEmpty())
        return false;
    o.windowSize = size;
    return true;
}

// The parser with every flag, --help included.
struct Flags {
    QCommandLineParser parser;
    std::vector<QCommandLineOption> values;
    QCommandLineOption automation{QString::fromLatin1(AutomationFlag), QString::fromLatin1(AutomationHelp)};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("print these flags and exit")};

    Flags()
    {
        parser.setApplicationDescription(QString::fromLatin1(config::AppName) +
                                         QStringLiteral(", a chess app for one or two players, offline and online."));
        // Makes "-server" mean the same as "--server" instead of a run of one-letter flags.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        for (const ValueFlag& f : ValueFlags)
            values.emplace_back(QString::fromLatin1(f.name), QString::fromLatin1(f.description),
                                QString::fromLatin1(f.valueName));
        for (const QCommandLineOption& option : values)
            parser.addOption(option);
        parser.addOption(automation);
        parser.addOption(help);
    }
};

} // namespace

AppOptions parseOptions(const QStringList& arguments)
{
    AppOptions o;
    Flags flags;
    // parse() reports errors by its result and does not end the process, so the good flags beside
    // a bad one still take effect below.
    if (!flags.parser.parse(arguments)) {
        const QStringList unknown = flags.parser.unknownOptionNames();
        for (const QString& name : unknown)
            console(QStringLiteral("Unknown option --") + name);
        // An error without unknown names, such as a flag missing its value, is told in the
        // parser's own words.
        if (unknown.isEmpty())
            console(flags.parser.errorText());
    }
    for (const QString& stray : flags.parser.positionalArguments())
        console(QStringLiteral("Unknown option ") + stray);
    o.help = flags.parser.isSet(flags.help);
    o.automation = flags.parser.isSet(flags.automation);
    for (size_t i = 0; i < flags.values.size(); ++i) {
        const ValueFlag& f = ValueFlags[i];
        if (!flags.parser.isSet(flags.values[i]))
            continue;
        // When a flag is repeated, the last value counts.
        const QString value = flags.parser.value(flags.values[i]);
        if (!applyValue(o, f, value))
            console(QStringLiteral("Bad value for --") + QString::fromLatin1(f.name) + QStringLiteral(": ") + value);
    }
    return o;
}

bool printHelpIfAsked(int argc, char** argv)
{
    // No application object exists yet to supply the arguments, so they are converted here. The
    // program name stays in, since the parser skips the first entry.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    Flags flags;
    // The result is ignored on purpose: help is printed even when other flags are wrong.
    flags.parser.parse(arguments);
    if (!flags.parser.isSet(flags.help))
        return false;
    // The usage line names the binary through the application object; a
    // core one needs no display.
    QCoreApplication app(argc, argv);
    std::fputs(qPrintable(flags.parser.helpText()), stdout);
    return true;
}

const AppOptions& options() { return current(); }

void initialize(QApplication& app, const AppOptions& o)
{
    current() = o;
    app.setApplicationName(QString::fromLatin1(config::AppName));
    app.setApplicationVersion(QString::fromLatin1(config::AppVersion));
    if (o.automation)
        qputenv("QUENNET_NO_BROWSER", "1");

    QString docs = o.documentsDir;
    // This path is made from the application name, so the name has to be set before this line.
    if (docs.isEmpty())
        docs = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    storage::setDocumentsDir(docs);
    QString res = o.resourcesDir;
    if (res.isEmpty())
        res = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources"));
    storage::setResourceDir(res);

    native::setAppleStore(o.appleStore);
    native::setDeviceLanguage(o.deviceLanguage);
    native::setDeviceLocale(o.deviceLocale);

    // The window comes last, once the dirs and native overrides are in place.
    Window* w = createWindow(o.windowSize);
    w->show();
}

// Does nothing before initialize has stored the options, as the flag is false by default.
void startAutomation()
{
    if (current().automation)
        automation::start();
}

} // namespace platform
