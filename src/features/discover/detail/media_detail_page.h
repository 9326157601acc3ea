#pragma once

// The detail page of one film or series: a poster header with title, year, running time, score and genres; the
// tracker search and the wanted mark; the overview, the seasons of a series, an information block with links to
// outside film sites, and the cast. One detail request fills it; until then (or when it fails) the list row shows.

#include "features/discover/core/discover_controller.h"

#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace nas::discover {

class MediaDetailPage : public QWidget {
    Q_OBJECT
public:
    MediaDetailPage(DiscoverController& controller, QString mediaType, qint64 id, Json item, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    const Json& shown() const { return _detail ? *_detail : _item; }
    int selectedSeason() const { return _season; }
    void selectSeason(int index);
    QCoro::Task<void> toggleWanted();
    void searchTrackers();
    // Opens an outside link (only web addresses are opened).
    static bool openLink(const QString& url, const QWidget* teller = nullptr);

    // The texts the page shows, from the shown map.
    static QString yearText(const Json& map);
    static QString runtimeText(const Json& map, bool series);
    static std::vector<std::pair<QString, QString>> infoRows(const Json& map);  // (label key, value), blanks left out
    static std::vector<std::pair<QString, QString>> links(const Json& map);     // (label, address)
    static QString seasonLabel(const Json& season);
    static QString seasonLine(const Json& season);

private:
    QCoro::Task<void> load();
    void rebuild();
    QWidget* buildHeader();
    QWidget* buildActions();
    QWidget* buildSeasons();
    QWidget* buildInfo();
    QWidget* buildCast();

    QPointer<DiscoverController> _controller;
    QString _mediaType;
    qint64 _id;
    Json _item;
    std::optional<Json> _detail;
    bool _loading = true;
    int _season = 0;
    QLabel* _title;
    QVBoxLayout* _body;
};

}  // namespace nas::discover
