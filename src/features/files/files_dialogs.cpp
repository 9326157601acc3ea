#include "features/files/files_dialogs.h"

#include "features/files/files_divider.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_hoverable.h"
#include "nas_ui/theme/style_scope.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace nas {

namespace {

constexpr QColor kDanger{0xEF, 0x44, 0x44};

QHBoxLayout* buttonRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    return row;
}

// Opens a dialog window-modally and waits for it to close; the dialog is deleted afterwards.
template <class Dialog>
QCoro::Task<QPointer<Dialog>> runDialog(Dialog* dialog) {
    QPointer<Dialog> guard(dialog);
    dialog->open();
    co_await qCoro(dialog, &QDialog::finished);
    if (guard) guard->deleteLater();
    co_return guard;
}

QCoro::Task<std::optional<QString>> prompt(QWidget* parent, FilesTextPrompt::Texts texts) {
    QPointer<FilesTextPrompt> dialog = co_await runDialog(new FilesTextPrompt(texts, parent));
    if (!dialog) co_return std::nullopt;
    const std::optional<QString> answer = dialog->answer();
    co_return answer;
}

}  // namespace

FilesTextPrompt::FilesTextPrompt(const Texts& texts, QWidget* parent)
    : QDialog(parent), _submitOnEnter(texts.submitOnEnter) {
    setObjectName("filesPrompt");
    setWindowTitle(texts.title);
    setMinimumWidth(360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    column->addWidget(ui::makeLabel(texts.title, 18, QFont::DemiBold, ui::NasTextColor::onSurface()));
    _field = new QLineEdit(texts.initial, this);
    _field->setObjectName("filesPromptField");
    _field->setPlaceholderText(texts.hint);
    column->addWidget(_field);
    QHBoxLayout* buttons = buttonRow();
    auto* cancel = new ui::NasButton(nas::tr("common.cancel"), ui::NasButton::Variant::text, [this] { reject(); });
    cancel->setObjectName("filesPromptCancel");
    auto* confirm = new ui::NasButton(texts.confirm, ui::NasButton::Variant::filled, [this] { submit(); });
    confirm->setObjectName("filesPromptConfirm");
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    _field->setFocus();
}

void FilesTextPrompt::submit() {
    _answer = _field->text().trimmed();
    accept();
}

void FilesTextPrompt::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QDialog would press its default button; here Enter either answers or does nothing.
        if (_submitOnEnter) submit();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QCoro::Task<std::optional<QString>> promptFileName(QWidget* parent, QString initial, QString title) {
    return prompt(parent, {title, initial, nas::tr("files.nameHint"), nas::tr("common.confirm"), true});
}

QCoro::Task<std::optional<QString>> promptSearchTerm(QWidget* parent) {
    return prompt(parent, {nas::tr("common.search"), QString(), nas::tr("files.path"), nas::tr("common.search"), false});
}

FilesSearchResultsDialog::FilesSearchResultsDialog(const QString& term, const std::vector<FilesSearchHit>& hits,
                                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName("filesSearchResults");
    setWindowTitle(term);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(ui::makeLabel(term, 18, QFont::DemiBold, ui::NasTextColor::onSurface()));
    QWidget* content = nullptr;
    if (hits.empty()) {
        content = ui::makeLabel(nas::tr("common.empty"), 14, QFont::Normal, ui::NasTextColor::secondary());
        static_cast<QLabel*>(content)->setAlignment(Qt::AlignCenter);
    } else {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (size_t i = 0; i < hits.size(); ++i) {
            if (i > 0) rows->addWidget(filesDivider());
            auto* row = new QWidget;
            row->setObjectName("filesSearchHit");
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(4, 6, 4, 6);
            line->setSpacing(12);
            line->addWidget(new ui::NasIconView(ui::NasIcon::blankFile, 20));
            auto* text = new QVBoxLayout;
            text->setSpacing(2);
            text->addWidget(ui::makeLabel(hits[i].path, 14, QFont::Normal, ui::NasTextColor::onSurface()));
            text->addWidget(ui::makeLabel(ui::formatBytes(hits[i].size), 12, QFont::Normal, ui::NasTextColor::secondary()));
            line->addLayout(text, 1);
            rows->addWidget(row);
        }
        rows->addStretch(1);
        scroll->setWidget(list);
        content = scroll;
    }
    content->setObjectName("filesSearchContent");
    content->setFixedSize(520, 360);
    column->addWidget(content);
    QHBoxLayout* buttons = buttonRow();
    auto* close = new ui::NasButton(nas::tr("common.close"), ui::NasButton::Variant::text, [this] { accept(); });
    close->setObjectName("filesSearchClose");
    buttons->addWidget(close);
    column->addLayout(buttons);
}

QCoro::Task<void> showSearchResults(QWidget* parent, QString term, std::vector<FilesSearchHit> hits) {
    co_await runDialog(new FilesSearchResultsDialog(term, hits, parent));
}

FilesActionSheet::FilesActionSheet(std::vector<FilesAction> actions, QWidget* parent)
    : QDialog(parent), _actions(std::move(actions)) {
    setObjectName("filesActionSheet");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 12, 8, 12);
    column->setSpacing(0);
    for (size_t i = 0; i < _actions.size(); ++i) {
        const FilesAction& action = _actions[i];
        auto* row = new ui::NasHoverable;
        row->setObjectName(QStringLiteral("filesSheetRow:%1").arg(i));
        auto* content = new QWidget;
        auto* line = new QHBoxLayout(content);
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(16);
        const std::optional<QColor> color = action.danger ? std::optional<QColor>(kDanger) : std::nullopt;
        line->addWidget(new ui::NasIconView(action.icon, 22, color));
        line->addWidget(ui::makeLabel(action.label, 15, QFont::Normal,
                                      action.danger ? ui::NasTextColor(kDanger) : ui::NasTextColor::onSurface()),
                        1);
        row->setContent(content);
        row->setOnTap([this, i] { choose(i); });
        column->addWidget(row);
    }
}

void FilesActionSheet::choose(size_t row) {
    if (row >= _actions.size()) return;
    std::function<void()> run = _actions[row].run;
    accept();
    if (run) run();
}

}  // namespace nas
