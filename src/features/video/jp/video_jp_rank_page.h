#pragma once

#include "nas_core/api/json/json_value.h"
#include "features/video/pages/video_page_body.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class ApiSession;

// The server's rankings of the performer catalogues: movies or performers, daily, weekly or monthly. The rows only
// show what the server ranks; the newest choice's answer wins.
class VideoJpRankPage : public QWidget {
    Q_OBJECT
public:
    explicit VideoJpRankPage(ApiSession& session, bool embedded = true, QWidget* parent = nullptr);

    bool loading() const { return _load.loading; }
    std::optional<QString> error() const { return _load.error.text(); }
    const std::vector<Json>& rows() const { return _rows; }
    const QString& kind() const { return _kind; }
    const QString& period() const { return _period; }

    void setKind(const QString& kind);
    void setPeriod(const QString& period);
    QCoro::Task<void> _reload();

private:
    void rebuild();
    QWidget* _row(const Json& row);

    ApiSession& _session;
    VideoLoadState _load;
    QString _period = QStringLiteral("daily");
    QString _kind = QStringLiteral("movie");
    std::vector<Json> _rows;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
};

}  // namespace nas
