/*
 * Turns plain values into what screens and boards show or store, and leads the user out of the
 * app. The palette, geometry, clock and level helpers keep no state: each result depends on the
 * arguments alone. The link helpers ask the platform first and fall back to the maker's page or a
 * console warning. The rating prompt does carry state, a counter and a rated flag held both as
 * globals and as settings slots: bumpLikeAppCounter raises the alert, whose answer arrives later
 * in onAlertComplete, which may then open the review page.
 */
#include "functions.h"

#include "L10n.h"
#include "console.h"
#include "display.h"
#include "globals.h"
#include "native.h"

#include <QJsonValue>
#include <QUrl>
#include <cmath>

QString ReviewPageUrl = QStringLiteral("https://apps.apple.com/app/id1500000141?action=write-review");
QString AppStoreId = QStringLiteral("id1500000141");
QString MakerPageUrl = QStringLiteral("https://dravik.me/");
QString SupportMailAddress = QStringLiteral("support@dravik.me");
QString DonationPageUrl = QStringLiteral("https://dravik.me/donate");
QString AppStorePageUrl = QStringLiteral("https://apps.apple.com/app/id1500000141");
QString PlayStorePageUrl = QStringLiteral("https://play.google.com/store/apps/details?id=me.dravik.quennet");
QString RootCertificateUrl = QStringLiteral("https://letsencrypt.org/certs/isrgrootx1.der");

namespace {
constexpr double ByteScale = 255.0;
constexpr int PromptEvery = 20;

Rgb bytes(int r, int g, int b) { return {r / ByteScale, g / ByteScale, b / ByteScale}; }
} // namespace

Rgb blackColor() { return bytes(239, 215, 182); }
Rgb whiteColor() { return bytes(180, 134, 101); }
Rgb blackMoveGreenColor() { return bytes(205, 207, 111); }
Rgb whiteMoveGreenColor() { return bytes(170, 160, 65); }
Rgb blackSelectGreenColor() { return bytes(131, 150, 107); }
Rgb whiteSelectGreenColor() { return bytes(102, 110, 66); }
Rgb blackSelectBlueColor() { return bytes(129, 123, 133); }
Rgb whiteSelectBlueColor() { return bytes(99, 83, 92); }
Rgb redColor() { return bytes(222, 8, 21); }
Rgb roseColor() { return bytes(255, 196, 171); }
display::Color colorOf(const Rgb& c, double alpha) { return {c.r, c.g, c.b, alpha}; }

// Centre of a cell counted from 1: with size 40 and origin 0, index 1 gives 20 and index 2 gives
// 60.
double pointForX(double index, double size, double origin) { return origin + index * size - size / 2; }
double pointForY(double index, double size, double origin) { return origin + index * size - size / 2; }

QString timerText(double ms)
{
    // Written as a negated comparison so that NaN, like zero and negative times, shows as 00:00.
    if (!(ms > 0))
        return QStringLiteral("00:00");
    // Both parts round down, so 125900 ms gives 02:05. There is no hours part: an hour shows as
    // 60:00, and minutes above 99 widen the text.
    const auto minutes = static_cast<long long>(std::floor(ms / 60000.0));
    const auto seconds = static_cast<long long>(std::floor((ms - minutes * 60000.0) / 1000.0));
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
}

QString rowColumn(bool white, const QString& move)
{
    if (move.size() < 4)
        return QString();
    QString out;
    for (int i = 0; i < 4; i += 2) {
        // For "e2" file is 5 and rank 2: white at the bottom gives column 5, row 7, and the turned
        // board gives column 4, row 2. A promotion letter after the fourth character is ignored.
        const int file = move.at(i).toLatin1() - 'a' + 1;
        const int rank = move.at(i + 1).toLatin1() - '0';
        const int column = white ? file : 9 - file;
        const int row = white ? 9 - rank : rank;
        out += QString::number(column) + QString::number(row);
    }
    return out;
}

// Removes at most one blank from each end; further blanks and other whitespace stay.
QString mtrim(const QString& text)
{
    QString s = text;
    if (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    if (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    return s;
}

int levelToSkill(int level)
{
    // Each value here must fall in the band of the same level in skillToLevel, so that a level
    // survives the round trip. Any level outside 1 to 7 gives 20, which maps back to 8.
    static const int skills[] = {1, 3, 6, 9, 12, 15, 18};
    return level >= 1 && level <= 7 ? skills[level - 1] : 20;
}

int skillToLevel(int skill)
{
    // Exclusive upper bounds: skill 6 is not below 6 but is below 9, so it is level 3.
    static const int bands[] = {3, 6, 9, 12, 15, 18, 20};
    for (int i = 0; i < 7; ++i)
        if (skill < bands[i])
            return i + 1;
    return 8;
}

QString skillToStringLevel(int skill)
{
    // The leading blank separates the name from the number, as in "3 Average". The eight names
    // match the levels 1 to 8 that skillToLevel can return.
    static const char* names[] = {" Beginner", " Casual", " Average", " Experienced",
                                  " Expert", " Master", " Grandmaster", " Champion"};
    const int level = skillToLevel(skill);
    return QString::number(level) + QString::fromLatin1(names[level - 1]);
}

void openLink(const QString& address)
{
    if (native::canOpenUrl(address))
        native::openUrl(address);
    else
        console(QStringLiteral("WARNING: can't Open URL!"));
}

void openReviewPage()
{
    if (native::platformName() == QLatin1String("iOS"))
        openLink(ReviewPageUrl);
    else if (native::hasRateDialog())
        native::openUrl(ReviewPageUrl); // no store dialog on this platform; kept for the order of choices
    else
        openLink(MakerPageUrl);
}

void handleEmailButtonEvent(const QString& phase)
{
    if (phase != QLatin1String("ended"))
        return;
    const QString subject = QStringLiteral("Support Request for Quennet, v. ") + AppVer;
    if (native::hasMailComposer()) {
        native::composeMail(SupportMailAddress, subject);
        return;
    }
    QString link = QStringLiteral("mailto:") + SupportMailAddress + QStringLiteral("?subject=") + subject;
    // The subject is not percent-encoded, so its blanks are dropped to keep them out of the
    // address; its words run together.
    link.remove(QLatin1Char(' '));
    if (native::canOpenUrl(link))
        native::openUrl(link);
    else
        openLink(MakerPageUrl);
}

void bumpLikeAppCounter()
{
    if (AppRated)
        return;
    changeSetting(Slot::LikeAppCounter, LikeAppCounter + 1);
    // Prompts at multiples of 20. "Not now" leaves the counter alone, so the next prompt comes 20
    // calls later.
    if (LikeAppCounter % PromptEvery == 0)
        native::showAlert(QStringLiteral("Quennet"), runText(QStringLiteral("You can rate this app or write a review.")),
                          {runText(QStringLiteral("Rate the app")), runText(QStringLiteral("Not now"))},
                          onAlertComplete);
}

void onAlertComplete(int button)
{
    if (button != 1)
        return;
    // Flag and counter change in both the globals and the record, and one save stores both slots
    // before the review page takes the user away.
    AppRated = true;
    setSettingsSlot(Slot::AppRated, true);
    LikeAppCounter = 1;
    setSettingsSlot(Slot::LikeAppCounter, 1);
    saveSettings();
    openReviewPage();
}
