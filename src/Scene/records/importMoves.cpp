#include "historyImport.h"

QStringList resolveCollectionMoves(const QString& moves, bool, ResolvedGame*)
{
    QStringList out;
    if (!moves.isEmpty())
        for (qsizetype i = 0; i < moves.count(QLatin1Char(' ')) + 1; ++i)
            out.append(QString());
    return out;
}
