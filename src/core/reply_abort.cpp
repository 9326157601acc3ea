/*
 * Aborts a reply after ruling out null, finished, failed and status 400 or above; before a head
 * arrives the status is invalid and the abort goes ahead.
 */
#include "core/reply_abort.h"

#include <QNetworkReply>

namespace nas {

void abortUnlessFailing(QNetworkReply* reply) {
    if (!reply || reply->isFinished() || reply->error() != QNetworkReply::NoError) return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 400) return;
    reply->abort();
}

}  // namespace nas
