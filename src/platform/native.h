#pragma once
// Native services of the device, and what this desktop platform offers of them.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace native {

// Completion of an alert: the 1-based index of the pressed button, or 0 when
// it closed without a button press.
using AlertHandler = std::function<void(int button)>;

struct AlertState {
    QString title;
    QString text;
    QStringList buttons;
};

// Shows an alert over the current screen (drawn in the scene, modal); the
// handler runs once on the event thread when a button is pressed.
void showAlert(const QString& title, const QString& text, const QStringList& buttons,
               AlertHandler handler);
std::optional<AlertState> currentAlert();
// Presses button n (from 1) of the alert shown now; false when there is none.
bool pressAlertButton(int n);

// URLs: every URL handed to the system browser or mail client is recorded.
// The system opens web and mail addresses (http, https, mailto) unless told
// otherwise by setOpenableSchemes.
bool canOpenUrl(const QString& url);
bool openUrl(const QString& url);
QStringList openedUrls();

// There is no mail composer on this platform; composeMail hands a mailto URL
// to the system.
bool hasMailComposer();
void composeMail(const QString& to, const QString& subject);
// The store's rate dialog and the share sheets are not offered on this platform.
bool hasRateDialog();
bool hasShareSheet();
bool hasSocialShare();

QString platformName();   // "linux"
bool isAppleStore();      // --store apple
bool isSimulator();       // always false here
QString deviceLanguage(); // --device-language, else the system UI language
QString deviceLocale();   // --device-locale, else the system locale's language

// Keeps the screen awake while a game or a replay runs: the session's screen
// saver (org.freedesktop.ScreenSaver on D-Bus) is inhibited until false comes.
// Asynchronous; without such a service nothing happens (one console line).
void setKeepAwake(bool awake);
bool keepAwake();

// Command-line overrides, set once by start-up.
void setAppleStore(bool apple);
void setDeviceLanguage(const QString& language);
void setDeviceLocale(const QString& locale);
// The URL schemes the system has a handler for (lower case); a test app can
// take them away to see how the app copes with a link that cannot open.
void setOpenableSchemes(const QStringList& schemes);

} // namespace native
