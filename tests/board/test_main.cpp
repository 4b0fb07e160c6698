#include "display.h"
#include "globals.h"
#include "storage.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The boards draw on the app's scene and slide on its frame clock, so the
// tests run an application (offscreen) with the source tree's resources.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir documents;
    storage::setDocumentsDir(documents.path());
    storage::setResourceDir(QStringLiteral(QUENNET_SOURCE_DIR "/resources"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
