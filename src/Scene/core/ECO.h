#pragma once
// Opening names from ECO codes. The names are English and never translated.
#include <QList>
#include <QString>

struct EcoRow {
    QString main;    // the code, "A00"
    QString english; // the opening's name; empty means the code is shown
};

inline constexpr int EcoRowCount = 120;

// The opening-name table (EcoRowCount rows), built once by setECO at start-up.
extern QList<EcoRow> arrayECO;

// The opening name of a code: the range rules when the second and third
// characters are digits, then the first arrayECO row with the whole code,
// else the code itself. Never fails.
QString ecoToText(const QString& code);

// Builds arrayECO.
void setECO();
