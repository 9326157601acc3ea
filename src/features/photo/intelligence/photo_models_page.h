#pragma once

#include "features/photo/photo_page_load.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_ai.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

namespace nas {

// The AI model files the server holds: its model folder, whether it exists, and each file with its size.
class PhotoModelsPage : public QWidget {
    Q_OBJECT
public:
    explicit PhotoModelsPage(PhotoContext context, QWidget* parent = nullptr);

    bool loading() const { return _loadState.loading; }
    QCoro::Task<void> _load();
    // 1 KB = 1024 bytes: "1023 B", "1 KB", "1.5 MB", "3.0 GB".
    static QString sizeText(qint64 bytes);

private:
    void rebuild();
    QWidget* buildPage();

    PhotoContext _context;
    PhotoPageLoad _loadState;
    std::optional<PhotoModelList> _models;
    QWidget* _content = nullptr;
};

}  // namespace nas
