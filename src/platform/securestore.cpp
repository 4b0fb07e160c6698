#include "securestore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace securestore {
namespace {

QString serviceName = QStringLiteral("me.dravik.quennet");

// Keychain jobs are asynchronous; the few callers (start-up, sign-in) need the
// answer before they go on, so each call waits for its job in a local loop.
bool runJob(QKeychain::Job& job, QString* error)
{
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    job.start();
    loop.exec();
    if (job.error() != QKeychain::NoError) {
        if (error)
            *error = job.errorString();
        return false;
    }
    return true;
}

} // namespace

void setService(const QString& service) { serviceName = service; }

std::optional<QString> read(const QString& key, QString* error)
{
    QKeychain::ReadPasswordJob job(serviceName);
    job.setInsecureFallback(false);
    job.setKey(key);
    if (!runJob(job, error))
        return std::nullopt;
    return job.textData();
}

bool write(const QString& key, const QString& secret, QString* error)
{
    QKeychain::WritePasswordJob job(serviceName);
    job.setInsecureFallback(false);
    job.setKey(key);
    job.setTextData(secret);
    return runJob(job, error);
}

bool remove(const QString& key, QString* error)
{
    QKeychain::DeletePasswordJob job(serviceName);
    job.setInsecureFallback(false);
    job.setKey(key);
    return runJob(job, error);
}

} // namespace securestore
