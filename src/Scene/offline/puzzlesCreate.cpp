/*
 * Prints the filtered puzzle list to the console between the lines PUZZLES and END as soon as the
 * screen is created, and closes the database on application exit or in destroy(), whichever comes
 * first.
 */
#include "puzzlesCreate.h"

#include "console.h"
#include "storage.h"

void PuzzlesCreateScreen::create(display::Group*, const QJsonObject&)
{
    QString error;
    if (!m_db.open(storage::pathFor(QStringLiteral("Scene/puzzles.db"), storage::Base::Resources), &error))
        console(QStringLiteral("Puzzles: ") + error);
    console(QStringLiteral("PUZZLES"));
    for (const QString& line : m_db.knightPromotionLines())
        console(line);
    console(QStringLiteral("END"));
}

void PuzzlesCreateScreen::show(scenes::Phase phase)
{
    // One listener serves until destroy() resets the id, so later shows add none.
    if (phase != scenes::Phase::Will || m_systemListener)
        return;
    m_systemListener = appevents::addListener(QString::fromLatin1(appevents::SystemEvent), [this](const QJsonObject& e) {
        if (e.value(QStringLiteral("type")).toString() == QLatin1String(appevents::ApplicationExit))
            m_db.close();
    });
}

void PuzzlesCreateScreen::destroy()
{
    appevents::removeListener(m_systemListener);
    m_systemListener = 0;
    m_db.close();
}
