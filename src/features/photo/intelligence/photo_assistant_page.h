#pragma once

#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_ai.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class QLineEdit;
class QVBoxLayout;

namespace nas {

// Questions about the photo library in plain language, answered by the server's rules or its language model;
// a banner says which is in force and which answered. One question and its answer at a time.
class PhotoAssistantPage : public QWidget {
    Q_OBJECT
public:
    explicit PhotoAssistantPage(PhotoContext context, QWidget* parent = nullptr);

    enum class Banner { rules, model, fallback };

    bool asking() const { return _asking; }
    const std::optional<PhotoAskResponse>& answer() const { return _answer; }
    std::optional<QString> error() const { return _error.text(); }
    bool modelReady() const { return _model && _model->hasKey && _model->enabled; }
    Banner banner() const;
    bool modelRead() const { return _modelRead; }
    QLineEdit* questionField() const { return _field; }

    QCoro::Task<void> _loadModel();
    QCoro::Task<void> _ask(QString text);

private:
    void rebuild();
    QWidget* modeBanner();
    QWidget* result();
    QWidget* answerCard(const QString& text, const QString& question, bool byModel, const QString& name);

    PhotoContext _context;
    std::optional<PhotoModelApi> _model;
    bool _modelRead = false;
    std::optional<PhotoAskResponse> _answer;
    LiveText _error;
    bool _asking = false;
    QString _lastQuestion;
    QLineEdit* _field;
    QVBoxLayout* _column;
    QVBoxLayout* _dynamic;
    QWidget* _bannerSlot = nullptr;
    QWidget* _resultSlot = nullptr;
    QList<QWidget*> _askControls;
};

}  // namespace nas
