#include "chessengine_brask.h"
#include "stockfish.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// The module answers through the event loop, so the tests need an application.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    stockfish::setFullFenSource(EngineFullFen); // as the app links them at start-up
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
