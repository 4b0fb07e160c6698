/*
 * Deletes the named targets first, then every file in the documents directory whose name starts
 * with the HTTP client's partial-download prefix.
 */
#include "requests.h"

#include "storage.h"

void deleteDownloadFiles(const QStringList& targets)
{
    for (const QString& target : targets)
        storage::removeFile(storage::pathFor(target));
    const QString prefix = QLatin1String(http::PartialPrefix);
    for (const QString& name : storage::list(storage::documentsDir()))
        if (name.startsWith(prefix))
            storage::removeFile(storage::pathFor(name));
}
