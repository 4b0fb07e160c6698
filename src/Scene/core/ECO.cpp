/*
 * Turns an ECO code such as "B47" into an English opening name. A lookup first reads the two
 * digits and tries the number ranges, which name whole families; a code outside them is searched
 * in arrayECO, and one found nowhere is returned as it came. The table is shared state that stays
 * empty until setECO fills it, so before that call only the ranges can give a name. The lookup
 * itself changes nothing.
 */
#include "ECO.h"

QList<EcoRow> arrayECO;

namespace {

// Whole ECO families by number; they are tested before the table.
struct RangeRule {
    // Compared with the first character as it stands, so case matters: "b47" fits no rule and no
    // row and is returned unchanged.
    char letter;
    // Both ends belong to the range. With from 30 and to 42, D42 is still "Queen's gambit
    // declined", while D43 falls to the next rule.
    int from;
    int to;
    const char* name;
};

// No two ranges of one letter overlap, so the order of the rules does not affect the result. What
// they leave open (A00 to A09, A40 to A59, B00 to B19, C20 to C29, C40 to C59, D00 to D19, E00,
// E10 and E11) has its own rows in ecoRows. Whoever narrows a range must add rows for the codes it
// frees, or they will be shown as bare codes.
constexpr RangeRule RangeRules[] = {
    {'A', 10, 39, "English opening"},
    {'A', 60, 79, "Benoni defence"},
    {'A', 80, 99, "Dutch"},
    {'B', 20, 99, "Sicilian defence"},
    {'C', 0, 19, "French defence"},
    {'C', 30, 39, "King's gambit"},
    {'C', 60, 99, "Ruy Lopez (Spanish opening)"},
    {'D', 20, 29, "Queen's gambit accepted"},
    {'D', 30, 42, "Queen's gambit declined"},
    {'D', 43, 49, "Queen's Gambit Declined semi-Slav"},
    {'D', 50, 69, "Queen's Gambit Declined, 4.Bg5"},
    {'D', 70, 79, "Neo-Gruenfeld defence"},
    {'D', 80, 99, "Gruenfeld defence"},
    {'E', 1, 9, "Catalan, closed"},
    {'E', 12, 19, "Queen's Indian defence"},
    {'E', 20, 59, "Nimzo-Indian defence"},
    {'E', 60, 99, "King's Indian defence"},
};

// The number of characters two and three, or -1 unless both are digits.
int codeNumber(const QString& code)
{
    // Guards the two at() calls below, and also code.at(0) in ecoToText, which is read only when
    // the number is not negative.
    if (code.size() < 3)
        return -1;
    const QChar tens = code.at(1);
    const QChar ones = code.at(2);
    // Only the ASCII digits pass, as the subtraction below needs. Characters after the third are
    // not looked at, so "B20x" gives 20 and is still named by the Sicilian range.
    if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9')
        return -1;
    return (tens.unicode() - u'0') * 10 + (ones.unicode() - u'0');
}

// Opening names; from row 30 on, each the first name that the eco.pgn of
// pgn-extract gives its code.
QList<EcoRow> ecoRows()
{
    // The rows that repeat a range's first code do not decide what ecoToText returns, because the
    // ranges are tried first. For D43 it gives "Queen's Gambit Declined semi-Slav" from
    // RangeRules, while the row's "QGD semi-Slav" is seen only by code that reads arrayECO
    // directly. To rename such a family, change the rule and the row together. A row added or
    // removed here also needs a new EcoRowCount.
    return {
        {"A00", "Polish (Sokolsky) opening"},
        {"A01", "Nimzovich-Larsen attack"},
        {"A02", "Bird's opening"},
        {"A03", "Bird's opening"},
        {"A04", "Reti opening"},
        {"A05", "Reti opening"},
        {"A06", "Reti opening"},
        {"A07", "Reti opening"},
        {"A08", "Reti opening"},
        {"A09", "Reti opening"},
        {"A10", "English opening"},
        {"A40", "Queen's pawn"},
        {"A41", "Queen's pawn"},
        {"A42", "Modern defence, Averbakh system"},
        {"A43", "Old Benoni defence"},
        {"A44", "Old Benoni defence"},
        {"A45", "Queen's pawn game"},
        {"A46", "Queen's pawn game"},
        {"A47", "Queen's Indian defence"},
        {"A48", "King's Indian, East Indian defence"},
        {"A49", "King's Indian, East Indian defence"},
        {"A50", "Queen's pawn game"},
        {"A51", "Budapest defence"},
        {"A52", "Budapest defence"},
        {"A53", "Old Indian defence"},
        {"A54", "Old Indian defence"},
        {"A55", "Old Indian defence"},
        {"A56", "Benoni defence"},
        {"A57", "Benko gambit"},
        // Codes the range rules leave open.
        {"A58", "Benko gambit accepted"},
        {"A59", "Benko gambit, 7.e4"},
        {"B00", "King's pawn opening"},
        {"B01", "Scandinavian (centre counter) defence"},
        {"B02", "Alekhine's defence"},
        {"B03", "Alekhine's defence"},
        {"B04", "Alekhine's defence, modern variation"},
        {"B05", "Alekhine's defence, modern variation, 4...Bg4"},
        {"B06", "Robatsch (modern) defence"},
        {"B07", "Pirc defence"},
        {"B08", "Pirc, classical (two knights) system"},
        {"B09", "Pirc, Austrian attack"},
        {"B10", "Caro-Kann defence"},
        {"B11", "Caro-Kann, two knights, 3...Bg4"},
        {"B12", "Caro-Kann defence"},
        {"B13", "Caro-Kann, exchange variation"},
        {"B14", "Caro-Kann, Panov-Botvinnik attack, 5...e6"},
        {"B15", "Caro-Kann defence"},
        {"B16", "Caro-Kann, Bronstein-Larsen variation"},
        {"B17", "Caro-Kann, Steinitz variation"},
        {"B18", "Caro-Kann, classical variation"},
        {"B19", "Caro-Kann, classical, 7...Nd7"},
        {"C20", "King's pawn game"},
        {"C21", "Centre game"},
        {"C22", "Centre game"},
        {"C23", "Bishop's opening"},
        {"C24", "Bishop's opening, Berlin defence"},
        {"C25", "Vienna game"},
        {"C26", "Vienna, Falkbeer variation"},
        {"C27", "Vienna game"},
        {"C28", "Vienna game"},
        {"C29", "Vienna gambit"},
        {"C40", "King's knight opening"},
        {"C41", "Philidor's defence"},
        {"C42", "Petrov's defence"},
        {"C43", "Petrov, modern (Steinitz) attack"},
        {"C44", "King's pawn game"},
        {"C45", "Scotch game"},
        {"C46", "Three knights game"},
        {"C47", "Four knights, Scotch variation"},
        {"C48", "Four knights, Spanish variation"},
        {"C49", "Four knights, double Ruy Lopez"},
        {"C50", "King's pawn game"},
        {"C51", "Evans gambit declined"},
        {"C52", "Evans gambit"},
        {"C53", "Giuoco Piano"},
        {"C54", "Giuoco Piano"},
        {"C55", "Two knights defence"},
        {"C56", "Two knights defence"},
        {"C57", "Two knights defence"},
        {"C58", "two knights defence"},
        {"C59", "Two knights defence"},
        {"D00", "Queen's pawn game"},
        {"D01", "Richter-Veresov attack"},
        {"D02", "Queen's pawn game"},
        {"D03", "Torre attack (Tartakower variation)"},
        {"D04", "Queen's pawn game"},
        {"D05", "Queen's pawn game"},
        {"D06", "Queen's Gambit"},
        {"D07", "QGD, Chigorin defence"},
        {"D08", "QGD, Albin counter-gambit"},
        {"D09", "QGD, Albin counter-gambit, 5.g3"},
        {"D10", "QGD Slav defence"},
        {"D11", "QGD Slav, 3.Nf3"},
        {"D12", "QGD Slav, 4.e3 Bf5"},
        {"D13", "QGD Slav, exchange variation"},
        {"D14", "QGD Slav, exchange variation, 6.Bf4 Bf5"},
        {"D15", "QGD Slav, 4.Nc3"},
        {"D16", "QGD Slav accepted, Alapin variation"},
        {"D17", "QGD Slav, Czech defence"},
        {"D18", "QGD Slav, Dutch variation"},
        {"D19", "QGD Slav, Dutch variation"},
        {"E00", "Queen's pawn game"},
        {"E10", "Queen's pawn game"},
        {"E11", "Bogo-Indian defence"},
        // First codes of the range families, for the code's own name.
        {"A60", "Benoni defence"},
        {"A80", "Dutch"},
        {"B20", "Sicilian defence"},
        {"C00", "French defence"},
        {"C30", "King's gambit"},
        {"C60", "Ruy Lopez (Spanish opening)"},
        {"D20", "Queen's gambit accepted"},
        {"D30", "Queen's gambit declined"},
        {"D43", "QGD semi-Slav"},
        {"D50", "QGD, 4.Bg5"},
        {"D70", "Neo-Gruenfeld defence"},
        {"D80", "Gruenfeld defence"},
        {"E01", "Catalan, closed"},
        {"E12", "Queen's Indian defence"},
        {"E20", "Nimzo-Indian defence"},
        {"E60", "King's Indian defence"},
    };
}

} // namespace

QString ecoToText(const QString& code)
{
    const int number = codeNumber(code);
    if (number >= 0) {
        const QChar letter = code.at(0);
        for (const RangeRule& rule : RangeRules) {
            if (letter == QLatin1Char(rule.letter) && number >= rule.from && number <= rule.to)
                return QString::fromUtf8(rule.name);
        }
    }
    // A linear search for the whole code: the first of two equal codes would win, and "A00x" does
    // not find A00.
    for (const EcoRow& row : arrayECO) {
        if (row.main == code)
            return row.english.isEmpty() ? row.main : row.english;
    }
    return code;
}

void setECO()
{
    // Replaces the whole list, so a second call leaves the same rows and no duplicates.
    arrayECO = ecoRows();
}
