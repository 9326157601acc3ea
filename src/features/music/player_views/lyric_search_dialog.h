#pragma once

#include "features/music/shell/play_service/lyric_match.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace nas::ui {
class NasIconButton;
}

namespace nas::music {

// The search words guessed from a file: its name (or the path's stem) without audio extension or track number.
QString lyricSearchTitle(const QString& fileName, const QString& path);
// The first line of a lyric that has words after its tags; "" when there is none.
QString firstLyricLineFromLrc(const QString& lrc);
// "artist · album · m:ss" of a result, the empty parts left out.
QString lyricResultDetails(const LyricSearchItem& item);

// The body of the lyric search dialog: the search field and the results. Only the latest search fills the list.
class LyricSearchPanel : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString path;
        QString fileName;
        std::chrono::microseconds duration{0};
        // Hands a stored lyric to the player for this run (the area's player when unset).
        std::function<void(const QString& path, const QString& lyric)> applyOverride;
        // Closes the dialog with the picked lyric.
        std::function<void(const QString& lyric)> onPicked;
    };

    explicit LyricSearchPanel(Params params, QWidget* parent = nullptr);

    QString query() const;
    bool loading() const { return _loading; }
    const std::vector<LyricSearchItem>& results() const { return _results; }
    // Why the last search got no answer, in the words on show; none after one that did.
    const std::optional<QString>& failure() const { return _failure; }
    std::optional<int> busyItem() const { return _busyItem; }
    QLineEdit* field() const { return _field; }

    QCoro::Task<void> doSearch();
    QCoro::Task<void> pick(int row);

signals:
    void resultsShown();

private:
    void _rebuildStatus();
    QWidget* _rowFor(int row);

    Params _params;
    QLineEdit* _field;
    ui::NasIconButton* _searchButton;
    QWidget* _status;
    QVBoxLayout* _statusColumn;
    bool _loading = false;
    std::vector<LyricSearchItem> _results;
    std::optional<QString> _failure;
    std::optional<int> _busyItem;
    quint64 _searchSeq = 0;
};

struct MusicPlayCtrlFullScreenLyricSearchDialog {
    // Searches at once with the guessed title; answers the picked lyric (trimmed) or nothing when closed.
    static QCoro::Task<std::optional<QString>> show(QWidget* context, QString path, QString fileName, std::chrono::microseconds duration,
                                                    std::function<void(const QString&, const QString&)> applyOverride = {});
};

}  // namespace nas::music
