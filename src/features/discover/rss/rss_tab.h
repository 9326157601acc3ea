#pragma once

// The RSS tab: the feeds the server watches, each with its download switches, refresh and delete, and an add
// action; below them the downloaded ledger with a delete per record and a confirmed clear-all.

#include "features/discover/core/discover_controller.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace nas::discover {

class LedgerList;

class RssTab : public QWidget {
    Q_OBJECT
public:
    explicit RssTab(DiscoverController& controller, QWidget* parent = nullptr);

    LedgerList* ledgerList() const { return _ledger; }
    QWidget* feedList() const { return _feeds; }
    QLabel* ledgerEmpty() const { return _ledgerEmpty; }

    // The two lines under a feed's name.
    static QString feedStatusLine(const Json& feed);
    static QString feedFolderLine(const Json& feed, const Json& filter);
    // A feed flag: on only for true or the number 1.
    static bool feedFlag(const Json& feed, const char* key);
    // The snack after a switch: the server's count of entries taken on, "saved", or the failure.
    static QString switchOutcome(std::optional<qint64> applied, bool autoDownload);

    QCoro::Task<void> setSwitch(qint64 feedId, bool autoDownload, bool on);
    QCoro::Task<void> openAddFeed();
    QCoro::Task<void> confirmClearLedger();

private:
    // Asks again for every list the tab shows.
    void reload();
    void rebuildFeeds();
    void showLedgerState();

    QPointer<DiscoverController> _controller;
    LedgerList* _ledger;
    QWidget* _feeds;
    QLabel* _ledgerEmpty;
};

class AddFeedDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    AddFeedDialog(DiscoverController& controller, QWidget* parent);
    QLineEdit* urlField() const { return _url; }
    QLineEdit* nameField() const { return _name; }
    const QString& savePath() const { return _savePath; }
    void setImmediate(bool on) { _immediate = on; }
    QCoro::Task<void> pickFolder();
    QCoro::Task<void> save();

private:
    QPointer<DiscoverController> _controller;
    QLineEdit* _url;
    QLineEdit* _name;
    QLabel* _pathLabel;
    QString _savePath;
    bool _immediate = true;
};

}  // namespace nas::discover
