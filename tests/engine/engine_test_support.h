#pragma once

// Shared set-up for the engine tests: the reset sequence, and a console sink
// that records lines instead of printing them.

#include "chessengine_brask.h"

#include <gtest/gtest.h>

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEngineGlobals();
        setEngineConsole([this](const QString& line) { console.append(line); });
    }
    void TearDown() override { setEngineConsole({}); }

    // The screens' reset sequence: take-backs emptied, tables rebuilt, FEN set.
    bool reset(const char* fen)
    {
        UnmakeEngineMoves.clear();
        InitializeEval();
        ResetBraskGame();
        return InitializeFromFen(QString::fromLatin1(fen));
    }

    QStringList console;
};
