#pragma once
// Shared functions of every screen and board: records, palette, geometry,
// clock text, level mapping, outward links and the rate-the-app prompt.
#include "settings_slots.h"

#include <QString>

#include <functional>

class QJsonArray;
namespace display { struct Color; }

// --- Records (files in the documents directory).
// Reads "settings.json" into TableSettings; defaults when missing or unreadable.
void loadSettings();
// Writes TableSettings whole, atomically; a failed write changes nothing.
void saveSettings();
// Reads "saves.json" and the stored token from secure storage into TableSaves.
// When mayHoldToken says the file's record rules any token out (and the file
// holds none of its own), the store is not asked: its lookup is the slowest
// step of a start, and the token would be dropped anyway.
void loadSaves(const std::function<bool(const QJsonArray&)>& mayHoldToken = {});
// Puts the stored token into secure storage and writes "saves.json" with "" in
// its place. An implausible token is replaced by "" (no token) first. When the store refuses, the file and the record stay as they were.
// Returns whether the token reached secure storage.
bool saveSaves();
// A token fit to be stored and sent: 1 to MaxTokenLength printable ASCII
// characters without blanks. Anything else counts as no token.
inline constexpr int MaxTokenLength = 512;
bool isPlausibleToken(const QString& token);
// The secure-storage key of the stored token.
QString tokenKey();

// Reading and changing slots, by name or number: settings_slots.h.
// The first DefaultListSlots slots when the file gives nothing.
QJsonArray defaultSettingsList();

// --- Palette: r, g, b in 0 to 1.
struct Rgb {
    double r, g, b;
};
Rgb blackColor();            // light squares
Rgb whiteColor();            // dark squares, titles, main buttons
Rgb blackMoveGreenColor();   // last move, light square
Rgb whiteMoveGreenColor();   // last move, dark square
Rgb blackSelectGreenColor(); // selection, light square
Rgb whiteSelectGreenColor(); // selection, dark square
Rgb blackSelectBlueColor();  // premove, light square
Rgb whiteSelectBlueColor();  // premove, dark square
Rgb redColor();              // king in check
Rgb roseColor();
// A palette colour as the display draws it, opaque unless alpha says otherwise.
display::Color colorOf(const Rgb& c, double alpha = 1);

// --- Geometry and texts.
double pointForX(double index, double size, double origin);
double pointForY(double index, double size, double origin);
QString timerText(double ms);
// Four digits: screen column and row of the from-square, then of the to-square.
QString rowColumn(bool white, const QString& move);
template <typename T> T miif(bool condition, T a, T b) { return condition ? a : b; }
QString mtrim(const QString& text);
int levelToSkill(int level);
int skillToLevel(int skill);
QString skillToStringLevel(int skill);

// --- Outward links (address settings) and the rate-the-app prompt.
extern QString ReviewPageUrl;
extern QString AppStoreId;
extern QString MakerPageUrl;
extern QString SupportMailAddress;
extern QString DonationPageUrl;
extern QString AppStorePageUrl;
extern QString PlayStorePageUrl;
extern QString RootCertificateUrl;

void openLink(const QString& address);
void openReviewPage();
// The support-mail action; runs only for the touch's "ended" phase.
void handleEmailButtonEvent(const QString& phase);
void bumpLikeAppCounter();
// Completion of the prompt's alert: button 1 "Rate the app", 2 "Not now".
void onAlertComplete(int button);
