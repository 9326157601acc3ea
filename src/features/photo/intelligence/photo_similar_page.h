#pragma once

#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_ai.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace nas {

class SmartTileModel;

// The photos the server finds similar to one photo, with an optional lower bound on the score; a tap opens
// the viewer over the results.
class PhotoSimilarPage : public QWidget {
    Q_OBJECT
public:
    PhotoSimilarPage(PhotoContext context, QString photoId, QString title, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::vector<PhotoAiPhotoRef>& results() const { return _results; }
    std::optional<double> minScore() const { return _minScore; }

    QCoro::Task<void> _load();
    void chooseMinScore(std::optional<double> score);
    void openResult(int index);

    // Fills the photo area's slot so that the viewer and the timeline menu can open this page.
    static void registerLink();

private:
    void rebuild();
    QWidget* body();

    PhotoContext _context;
    QString _photoId;
    QString _title;
    bool _loading = true;
    LiveText _error;
    std::optional<double> _minScore;
    std::vector<PhotoAiPhotoRef> _results;
    ui::LatestAnswerGuard _loads;
    SmartTileModel* _model;
    QVBoxLayout* _slot;
    QWidget* _bar = nullptr;
    QWidget* _body = nullptr;
};

}  // namespace nas
