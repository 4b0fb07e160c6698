#include "documents.h"

#include "http.h"
#include "storage.h"

namespace documents {
namespace {

bool hasArchive(const QString& folder, const QString& key)
{
    return !key.isEmpty()
        && storage::exists(storage::pathFor(folder + key + QStringLiteral(".zip"), storage::Base::Resources));
}

// Whether name is an unpacked "<key>.db" or "<key>.pgn" whose archive the
// resources hold.
bool isUnpackedEntry(const QString& name)
{
    const QString db = QStringLiteral(".db");
    const QString pgn = QStringLiteral(".pgn");
    if (name.endsWith(db))
        return hasArchive(CollectionArchives, name.chopped(db.size()));
    if (name.endsWith(pgn)) {
        const QString key = name.chopped(pgn.size());
        return hasArchive(CollectionArchives, key) || hasArchive(EarlierArchives, key);
    }
    return false;
}

// The file a temporary copy "NAME.XXXXXX" is of: the name without its last
// seven characters, when the name has that form.
QString targetOfTemporary(const QString& name)
{
    constexpr int SuffixLength = 7;
    if (name.size() <= SuffixLength)
        return QString();
    const QString target = name.chopped(SuffixLength);
    return storage::isTemporaryOf(name, target) ? target : QString();
}

} // namespace

bool isWrittenWhole(const QString& name)
{
    return name == SettingsFile || name == SavesFile || name == FavoritesFile || isUnpackedEntry(name);
}

int removeLeftovers()
{
    return storage::removeEntries(storage::documentsDir(), [](const QString& name) {
        if (http::isPartialName(name))
            return true;
        const QString target = targetOfTemporary(name);
        return !target.isEmpty() && isWrittenWhole(target);
    });
}

} // namespace documents
