#pragma once

// The tracker tab: on one scrolling page the tracker sites, the libraries that receive downloads, the
// subscriptions, and a tracker search by keyword with its results (a virtualised card grid), the sites that failed
// and the candidates the server excluded. Everything it shows is the controller's.

#include "features/discover/core/discover_controller.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace nas::discover {

class PtResultGrid;

// A library that can receive downloads.
struct ArchiveLibrary {
    QString id;
    QString label;
};

class PtTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kExcludedShown = 30;

    explicit PtTab(DiscoverController& controller, QWidget* parent = nullptr);

    PtResultGrid* results() const { return _results; }
    QLineEdit* searchField() const { return _searchField; }
    QWidget* sitesList() const { return _sites; }
    QWidget* subscriptionsList() const { return _subscriptions; }
    QWidget* archiveRow() const { return _archive; }
    QComboBox* archiveChoice(const QString& kind) const;
    QLabel* excludedHeading() const { return _excludedHeading; }
    QWidget* excludedList() const { return _excluded; }
    QWidget* siteErrors() const { return _siteErrors; }
    bool searchingShown() const;

    void search();
    QCoro::Task<void> testSite(qint64 siteId);
    QCoro::Task<void> openAddSite();
    void openSetToken(const Json& site);
    // Sends the download filter with one library changed (the other values as stored).
    QCoro::Task<bool> chooseLibrary(const QString& kind, const QString& libraryId);

    // The libraries of a kind ("movie" or "tv"): sources of that kind or "mixed" with a library id, one per id.
    static std::vector<ArchiveLibrary> librariesOf(const Json& videoSources, const QString& kind);
    // The whole filter to send: the stored one with the given library ids, and defaults where nothing is stored.
    static Json filterWith(const Json& stored, std::optional<QString> movieLibraryId, std::optional<QString> tvLibraryId);
    // A site card's second line and an excluded candidate's line.
    static QString siteLine(const Json& site);
    static QString excludedLine(const Json& candidate);
    static QString subscriptionLine(const Json& subscription);

private:
    // Asks again for every list the tab shows.
    void reload();
    void rebuildSites();
    void rebuildSubscriptions();
    void rebuildArchive();
    void showResults();
    void rebuildBelow();

    QPointer<DiscoverController> _controller;
    PtResultGrid* _results;
    QWidget* _sites;
    QWidget* _subscriptions;
    QWidget* _archive;
    QLineEdit* _searchField;
    QWidget* _searchSpinner;
    QLabel* _resultsEmpty;
    QWidget* _siteErrors;
    QLabel* _excludedHeading;
    QWidget* _excluded;
};

}  // namespace nas::discover
