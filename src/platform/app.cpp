#include "app.h"

#include "automation.h"
#include "config.h"
#include "console.h"
#include "native.h"
#include "storage.h"
#include "window.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform {
namespace {

AppOptions& current()
{
    static AppOptions o;
    return o;
}

QSize parseSize(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return {};
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

// Flags that take a value, and where the value goes.
QString* valueSlot(AppOptions& o, const QString& flag)
{
    if (flag == QLatin1String("--documents")) return &o.documentsDir;
    if (flag == QLatin1String("--resources")) return &o.resourcesDir;
    if (flag == QLatin1String("--server")) return &o.serverUrl;
    if (flag == QLatin1String("--stockfish")) return &o.stockfishPath;
    if (flag == QLatin1String("--device-language")) return &o.deviceLanguage;
    if (flag == QLatin1String("--device-locale")) return &o.deviceLocale;
    if (flag == QLatin1String("--ca-file")) return &o.caFile;
    return nullptr;
}

bool applyValue(AppOptions& o, const QString& flag, const QString& value)
{
    if (QString* slot = valueSlot(o, flag)) {
        *slot = value;
        return true;
    }
    if (flag == QLatin1String("--store")) {
        if (value != QLatin1String("apple") && value != QLatin1String("other"))
            return false;
        o.appleStore = value == QLatin1String("apple");
        return true;
    }
    if (flag == QLatin1String("--window")) {
        const QSize size = parseSize(value);
        if (size.isEmpty())
            return false;
        o.windowSize = size;
        return true;
    }
    return false;
}

bool takesValue(const QString& flag)
{
    AppOptions probe;
    return valueSlot(probe, flag) || flag == QLatin1String("--store") || flag == QLatin1String("--window");
}

} // namespace

AppOptions parseOptions(const QStringList& arguments)
{
    AppOptions o;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& flag = arguments[i];
        if (flag == QLatin1String("--automation")) {
            o.automation = true;
        } else if (!takesValue(flag)) {
            console(QStringLiteral("Unknown option ") + flag);
        } else if (i + 1 >= arguments.size()) {
            console(QStringLiteral("Missing value for ") + flag);
        } else if (!applyValue(o, flag, arguments[++i])) {
            console(QStringLiteral("Bad value for ") + flag + QStringLiteral(": ") + arguments[i]);
        }
    }
    return o;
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

    Window* w = createWindow(o.windowSize);
    w->show();
}

void startAutomation()
{
    if (current().automation)
        automation::start();
}

} // namespace platform
