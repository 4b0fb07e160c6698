// Every way out of the lobby opens its screen with its slide and parameters.
// In process: the lobby's targets are stand-ins that keep what they were given.
#include "L10n.h"
#include "config.h"
#include "display.h"
#include "event_loop.h"
#include "globals.h"
#include "scenes.h"
#include "seek.h"
#include "storage.h"
#include "widgets.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Filled by StandIn::create and read after each press. Every row first sets it to a marker object,
// so a target that was never created cannot pass on the empty parameters some rows expect.
QJsonObject lastParams;

class StandIn : public scenes::Screen {
public:
    void create(display::Group*, const QJsonObject& params) override { lastParams = params; }
};

// Searches the children depth first and returns the first visible button whose label matches, or
// null. The starting item itself is not tested, and a hidden button with the same label is passed
// over.
widgets::Button* findButton(QGraphicsItem* item, const QString& label)
{
    for (QGraphicsItem* child : item->childItems()) {
        auto* button = dynamic_cast<widgets::Button*>(child);
        if (button && button->isVisible() && button->label() == label)
            return button;
        if (widgets::Button* found = findButton(child, label))
            return found;
    }
    return nullptr;
}

} // namespace

TEST(LobbyWaysOut, EachControlOpensItsScreenWithItsSlide)
{
    ServerBaseUrl = QStringLiteral("http://127.0.0.1:1/");
    scenes::registerScreen(QStringLiteral("seek"), [] { return std::make_unique<SeekScreen>(); });
    for (const char* name : {"top10", "partyList", "settings", "historyList", "offlineChoice", "puzzles"})
        scenes::registerScreen(QString::fromLatin1(name), [] { return std::make_unique<StandIn>(); });
    struct Row {
        const char* label;
        const char* screen;
        // True when the new screen starts at ContentWidth and moves to 0, false when it stands at
        // 0 at once.
        bool slides;
        QJsonObject params;
    };
    const std::vector<Row> rows{
        {"Top 10", "top10", true, {}},
        {"Games", "partyList", true, {}},
        {"\u2605", "partyList", true, {{"isFavGames", true}}},
        {"\u2699\uFE0E", "settings", true, {}},
        {"History", "historyList", true, {{"fromMain", true}}},
        {"Play Offline", "offlineChoice", false, {}},
        {"Puzzles", "puzzles", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        AccountDecoded = QJsonObject{{"username", "Bobby"}}; // the gear shows with the account
        lastParams = {{"none", true}};
        ASSERT_TRUE(scenes::gotoScreen(QStringLiteral("seek")));
        QGraphicsItem* view = scenes::current()->view();
        widgets::Button* button = findButton(view, runText(QString::fromUtf8(row.label)));
        ASSERT_NE(button, nullptr);
        const QPointF at = button->sceneBoundingRect().center();
        // A press is a began and an ended at the same scene point, the centre of the button.
        display::dispatchTouch(QStringLiteral("began"), at.x(), at.y());
        display::dispatchTouch(QStringLiteral("ended"), at.x(), at.y());
        ASSERT_EQ(scenes::currentName(), row.screen);
        EXPECT_EQ(lastParams, row.params);
        // Read before waitUntil, while a sliding screen still stands at its starting offset. The
        // wait then lets the slide finish before the next row goes back to the lobby.
        display::Group* target = scenes::current()->view();
        // A slide to the left brings the new screen in from the right.
        EXPECT_EQ(target->x(), row.slides ? double(config::ContentWidth) : 0.0);
        waitUntil([&] { return target->x() == 0; }, 5000);
        EXPECT_EQ(target->x(), 0.0);
    }
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Lives until main returns, so the storage directory is there for the whole run and is deleted
    // afterwards.
    QTemporaryDir documents;
    storage::setDocumentsDir(documents.path());
    storage::setResourceDir(QStringLiteral(QUENNET_RESOURCES_DIR));
    resetGlobals();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
