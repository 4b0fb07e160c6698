#pragma once
// One finished game on a list row: players, ratings, time control and date,
// result and opening, a mini board replayed ply by ply from the resolver's
// records, clocks, the favourite star, playback and the analysis arrow. A new
// card is made at every render of its row, at the final position; what
// outlives it lives in its CardHost.
#include "display.h"
#include "gameCard_rules.h"
#include "scenes.h"

#include <QPointer>
#include <array>

class CardHost;
namespace widgets { class Button; }

class GameCard : public display::Group {
public:
    // Builds the card for record `index` of the host into a row of that size.
    GameCard(CardHost& host, int index, double width, double height, display::Group* parent);

    int index() const { return m_index; }
    int shownPly() const { return m_shownPly; }
    int plyCount() const { return m_plyCount; }
    bool analysisPending() const { return m_pending; }
    // What a square shows (tests and screenshots): the piece image's resource
    // path ("" for none) and the square's fill.
    QString imageAt(int row, int column) const;
    display::Color fillAt(int row, int column) const;

    // The controls, as a touch that ends on them calls them.
    void stepBack();
    void rewind();
    void stepForward();
    void toEnd();
    void play();
    void stopPlayback();
    void analyse();
    void toggleStar();

    // An answer reached the list: ends a pending analysis; draws it when it
    // answers this card's own latest request, the card asked last and the
    // move is legal where the card asked.
    void onAnalysisAnswer(const QString& move, quint64 issuer);
    // A cancel of all timers ended the analysis: no arrow comes.
    void endAnalysis();

private:
    struct Cell {
        display::Rect* square = nullptr;
        QPointer<display::Image> piece;
    };

    void buildTexts();
    void buildBoard(const CodeMatrix& codes);
    void buildSideColumn();
    void buildControls();
    widgets::Button* newControl(const QString& label, double x, double y, double fontSize, void (GameCard::*action)());

    void ensureResolved();
    void replayPlies(int a, int b, int t);
    void takeBackPlies(int b, int a, int t);
    void refreshControls();
    void showClocks();
    void markCheck(int p);
    void paintLastMove(int p);
    void paintPlain(int row, int column);
    void paintMove(int row, int column);
    void showCounter(int k);

    double cellX(int column) const;
    double cellY(int row) const;
    Cell& cell(int row, int column) { return m_cells[size_t(row - 1)][size_t(column - 1)]; }
    void removePiece(int row, int column);
    void placePiece(int row, int column, int code, QPointF from, int t);
    QPointF piecePosition(int row, int column) const;
    const PlyRecord* ply(int p) const;

    CardHost& m_host;
    int m_index;
    double m_w, m_h, m_squareSize; // the card's width and height, one board square
    bool m_white;
    CardVariant m_variant;
    GameRecord m_record;
    int m_plyCount = 0;
    int m_shownPly = 0;
    bool m_resolved = false;
    std::vector<PlyRecord> m_plies;
    std::array<std::array<Cell, 8>, 8> m_cells;
    display::Group* m_board = nullptr;
    display::Group* m_arrowLayer = nullptr;
    int m_marked = 0;
    std::array<int, 4> m_painted{};
    bool m_pending = false;
    quint64 m_request = 0;
    QStringList m_legalAsked;
    display::Color m_rowFill;

    display::Text* m_score = nullptr;
    display::Text* m_status = nullptr;
    display::Text* m_counter = nullptr;
    std::array<display::Rect*, 2> m_boxes{};       // upper, lower
    std::array<display::Text*, 2> m_clocks{};
    std::array<display::Text*, 2> m_diffs{};
    widgets::Button* m_ai = nullptr;
    widgets::Button* m_rewind = nullptr;
    widgets::Button* m_back = nullptr;
    widgets::Button* m_play = nullptr;
    widgets::Button* m_stop = nullptr;
    widgets::Button* m_forward = nullptr;
    widgets::Button* m_end = nullptr;
    widgets::Button* m_star = nullptr;
    // Ends with the card: its controls and playback steps then do nothing.
    scenes::Lifetime m_life;
};
