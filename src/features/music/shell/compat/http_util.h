#pragma once

#include "nas_core/api/json/json_value.h"

#include <QMap>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace nas::music {

struct HttpResult {
    std::optional<int> statusCode;  // none when no answer came
    std::optional<Json> data;       // the body when it is a JSON object
};

// A plain JSON GET that never throws: 30 s at most without a byte, no redirects, a bounded body, the text read by
// its declared character set (UTF-8 when none is declared).
struct HttpUtil {
    static constexpr std::chrono::seconds kTimeout{30};
    static constexpr qint64 kMaxBodyBytes = 16LL * 1024 * 1024;

    static QCoro::Task<HttpResult> get(QString url, QMap<QString, QString> headers = {});
    static void setTimeout(std::chrono::milliseconds timeout);  // tests
};

}  // namespace nas::music
