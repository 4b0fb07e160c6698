/*
 * Starts one download and prints each of its reports; no state is kept in the screen. The callback
 * captures nothing, which is what lets it go on printing once the screen is gone.
 */
#include "check.h"

#include "console.h"
#include "globals.h"
#include "requests.h"

QString checkReportLine(const http::AnswerEvent& event)
{
    // Errors are tested before the phase, so a failed download is never printed as complete.
    if (event.isError)
        return networkErrorLine(requestRow(RequestId::StreamCheck).label, event.response);
    // An estimate of 0 or less counts as unknown: 512 bytes of 2048 print both numbers, 512 of 0
    // only the first.
    const bool sized = event.bytesEstimated > 0;
    if (event.phase == QLatin1String("began"))
        return sized ? QStringLiteral("Download starting, estimated size: %1").arg(event.bytesEstimated)
                     : QStringLiteral("Download starting, size unknown");
    if (event.phase == QLatin1String("progress"))
        return sized ? QStringLiteral("Download progress: %1 of estimated: %2")
                           .arg(event.bytesTransferred)
                           .arg(event.bytesEstimated)
                     : QStringLiteral("Download progress: %1").arg(event.bytesTransferred);
    // Reached by any phase other than the two above.
    return QStringLiteral("Download complete, total bytes transferred: %1").arg(event.bytesTransferred);
}

void CheckScreen::create(display::Group*, const QJsonObject&)
{
    console(QStringLiteral("CHECK"));
    const std::optional<QString> url = requestUrl(ServerBaseUrl, RequestId::StreamCheck, {{"gameId", numGame}});
    if (!url)
        return;
    const RequestRow& req = requestRow(RequestId::StreamCheck);
    // Never cancelled: the download runs on after the screen.
    http::downloadToFile(*url, headerRecord(req.headers, bearer), req.target, req.maxBytes,
                         [](const http::AnswerEvent& event) { console(checkReportLine(event)); });
}
