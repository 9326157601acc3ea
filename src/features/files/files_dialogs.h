#pragma once

#include "features/files/files_paths.h"
#include "nas_ui/feedback/nas_dialog_frame.h"
#include "nas_ui/scope/kept_text.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QLineEdit;

namespace nas {

// A one-field question: the answer is the field's text with surrounding blanks removed. Its texts follow the
// interface language while it is open.
class FilesTextPrompt : public ui::NasDialogFrame {
    Q_OBJECT
public:
    struct Texts {
        ui::TextSource title;
        QString initial;
        ui::TextSource hint, confirm;
        bool submitOnEnter = true;
    };

    FilesTextPrompt(const Texts& texts, QWidget* parent);
    QLineEdit* field() const { return _field; }
    const std::optional<QString>& answer() const { return _answer; }
    void submit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* _field;
    std::optional<QString> _answer;
    bool _submitOnEnter;
};

// Window-modal prompts that do not block the event loop; none when cancelled or when `parent` went away.
QCoro::Task<std::optional<QString>> promptFileName(QWidget* parent, QString initial, const char* titleKey);
QCoro::Task<std::optional<QString>> promptSearchTerm(QWidget* parent);

// The hits of a search, titled with the term; rows do nothing.
class FilesSearchResultsDialog : public ui::NasDialogFrame {
    Q_OBJECT
public:
    FilesSearchResultsDialog(const QString& term, const std::vector<FilesSearchHit>& hits, QWidget* parent);
};
QCoro::Task<void> showSearchResults(QWidget* parent, QString term, std::vector<FilesSearchHit> hits);

}  // namespace nas
