/*
 * Lets the user put a question about the photo library to the server and shows the reply, with a
 * banner for the answering mode. Typed text, the send button and the example chips all lead to
 * _ask(), which stores the outcome in _answer or _error. rebuild() then makes the banner and the
 * result card anew from that state, while the rest of the page stays as the constructor built it.
 * _loadModel() runs once at the start and affects the banner alone, so questions need not wait for
 * it.
 */
#include "features/photo/intelligence/photo_assistant_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/style_scope.h"

#include <QScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// A rounded box filled with a colour of the theme.
class AssistBox : public QWidget {
public:
    using Fill = QColor (*)(const ui::NasColorScheme&);
    // The fill is a function rather than a colour, and it is called on each paint. A repaint after
    // a theme change therefore picks up the new colours without the box being rebuilt.
    AssistBox(Fill fill, QWidget* parent = nullptr) : QWidget(parent), _fill(fill) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_fill(ui::nasTheme(this).colors));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }

private:
    Fill _fill;
};

QColor neutralFill(const ui::NasColorScheme& c) { return c.surfaceContainerHighestOrSurface(); }
// The alpha comes to 0.45 * 0.35 = 0.1575, so about 16 % of the primary colour lies over whatever
// is behind the box.
QColor accentFill(const ui::NasColorScheme& c) {
    QColor color = c.primary;
    color.setAlphaF(0.45 * 0.35);  // the primary container, faint
    return color;
}
// A theme may leave surfaceContainerLow unset, in which case the colour is invalid and the plain
// surface takes its place.
QColor cardFill(const ui::NasColorScheme& c) { return c.surfaceContainerLow.isValid() ? c.surfaceContainerLow : c.surface; }

QLabel* plainLabel(const QString& text, int pixels, QFont::Weight weight, const QString& name) {
    ui::NasElidedLabel* label = ui::makeLabel(text, pixels, weight, ui::NasTextColor::onSurface());
    label->setWrapping(true);
    label->setObjectName(name);
    return label;
}

}  // namespace

// The order matters here: rebuild() uses _dynamic, _column and _askControls, so it may run only
// after all of them are filled. The first rebuild shows the page without a model record, and
// _loadModel() corrects the banner when its answer arrives.
PhotoAssistantPage::PhotoAssistantPage(PhotoContext context, QWidget* parent) : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("photoAssistantPage"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    _column = column;
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* header = new AssistBox(&neutralFill);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 12, 14, 12);
    headerRow->addWidget(new PhotoIcon(ui::NasIcon::helpOutline, 24, ui::NasTextColor::onSurface()));
    auto* headerTexts = new QVBoxLayout;
    headerTexts->addWidget(ui::kept(ui::makeLabel({}, 15, QFont::Bold, ui::NasTextColor::onSurface()), ui::translated("photo.ask.title")));
    ui::NasElidedLabel* hint = ui::kept(ui::makeLabel({}, 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("photo.ask.hint"));
    hint->setObjectName(QStringLiteral("assistantHint"));
    hint->setWrapping(true);
    headerTexts->addWidget(hint);
    headerRow->addLayout(headerTexts, 1);
    column->addWidget(header);

    // Holds the banner alone, which keeps its place above the examples however often it is
    // replaced. The result card goes into _column itself.
    _dynamic = new QVBoxLayout;
    column->addLayout(_dynamic);
    column->addWidget(ui::kept(ui::makeLabel({}, 14, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("photo.ask.try")));
    auto* chips = new QWidget;
    auto* flow = new ui::NasFlowLayout(8, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const char* key : {"photo.ask.q1", "photo.ask.q2", "photo.ask.q3", "photo.ask.q4"}) {
        // The question asked is the one shown, in the language of the moment.
        auto* chip = ui::kept(new ui::NasChip({}, false, [this, key](bool) { runDetached(_ask(t(key))); }), ui::translated(key));
        // "photo.ask." is ten characters long, so mid(10) turns "photo.ask.q1" into "q1" and the
        // chip is named "example:q1". A change of the key prefix has to be followed here.
        chip->setObjectName(QStringLiteral("example:") + QLatin1String(key).mid(10));
        flow->addWidget(chip);
        _askControls << chip;
    }
    column->addWidget(chips);

    auto* row = new QHBoxLayout;
    _field = new QLineEdit;
    _field->setObjectName(QStringLiteral("askField"));
    ui::keepPlaceholder(_field, ui::translated("photo.ask.input"));
    // The field is not among _askControls and stays enabled during a question, so Return can still
    // arrive then. The check of _asking at the start of _ask() drops it.
    connect(_field, &QLineEdit::returnPressed, this, [this] { runDetached(_ask(_field->text())); });
    row->addWidget(_field, 1);
    auto* send = ui::kept(new ui::NasButton({}, ui::NasButton::Variant::filled, [this] { runDetached(_ask(_field->text())); }), ui::translated("photo.ask.send"));
    send->setObjectName(QStringLiteral("askSend"));
    row->addWidget(send);
    _askControls << send;
    column->addLayout(row);
    // This stretch has to stay the last item of the column, because rebuild() inserts the result
    // at count() - 1. With the six items added here that is index 5, directly above the stretch.
    column->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(photoScroll(content));
    rebuild();
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    runDetached(_loadModel());
}

// The page can be destroyed while the request is under way, so members are touched after the
// co_await only once self has been checked. The shared pointer keeps the client alive for as long
// as the coroutine needs it.
QCoro::Task<void> PhotoAssistantPage::_loadModel() {
    QPointer<PhotoAssistantPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoModelApi model = co_await client->photoAiModelApi();
        if (!self) co_return;
        _model = std::move(model);
    } catch (...) {
        // Without the record the page behaves as with no model.
    }
    if (!self) co_return;
    // Set after a failure too: it says that the attempt is over, not that a record exists.
    // modelReady() tells whether there is a usable model.
    _modelRead = true;
    rebuild();
}

// The last answer outranks the settings. With a ready model, an answer of mode "rule" that carries
// a reason gives fallback, while the reason "no_model" or an empty one leaves the choice to
// modelReady(). As _ask() clears _answer first, the fallback banner goes away while the next
// question runs.
PhotoAssistantPage::Banner PhotoAssistantPage::banner() const {
    const bool fallback = _answer && _answer->mode == Json("rule") && !_answer->reason.isEmpty() && _answer->reason != QLatin1String("no_model");
    if (fallback) return Banner::fallback;
    return modelReady() ? Banner::model : Banner::rules;
}

// Takes the text by value, since the coroutine outlives the caller's string. Blank input and a
// second question during a running one are dropped without a message, so at most one request is
// open and its answer belongs to _lastQuestion.
QCoro::Task<void> PhotoAssistantPage::_ask(QString text) {
    const QString question = text.trimmed();
    if (question.isEmpty() || _asking) co_return;
    QPointer<PhotoAssistantPage> self(this);
    _asking = true;
    _lastQuestion = question;
    // Both outcomes are cleared before the request, so that afterwards at most one of them is set
    // and result() cannot show the error of an earlier question.
    _answer.reset();
    _error.reset();
    rebuild();
    PhotoAskBody body;
    body.question = question;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoAskResponse answer = co_await client->photoAiAsk(body);
        if (!self) co_return;
        _answer = std::move(answer);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self) co_return;
        _error = failure;
    }
    // Success and failure both end here. Without this reset the controls would stay disabled and
    // _ask() would refuse every further question.
    _asking = false;
    rebuild();
}

// Brings the page in line with _asking, _answer, _error and _model, so each change to one of these
// has to be followed by a call. Both new widgets are made before the old ones are discarded, and
// the slots then point to the new ones.
void PhotoAssistantPage::rebuild() {
    for (QWidget* control : _askControls) control->setEnabled(!_asking);
    QWidget* nextBanner = modeBanner();
    QWidget* nextResult = result();
    if (_bannerSlot) ui::discardWidget(_bannerSlot);
    if (_resultSlot) ui::discardWidget(_resultSlot);
    _bannerSlot = nextBanner;
    _resultSlot = nextResult;
    _dynamic->insertWidget(0, _bannerSlot);
    // The result goes under the question row, before the column's closing stretch.
    _column->insertWidget(_column->count() - 1, _resultSlot);
}

QWidget* PhotoAssistantPage::modeBanner() {
    const Banner kind = banner();
    auto* box = new AssistBox(kind == Banner::model ? &accentFill : &neutralFill);
    box->setObjectName(QStringLiteral("askBanner"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->addWidget(new PhotoIcon(kind == Banner::model ? ui::NasIcon::autoAwesome : ui::NasIcon::infoOutline, 20, ui::NasTextColor::onSurface()));
    const char* key = kind == Banner::fallback ? "photo.ask.fallback" : kind == Banner::model ? "photo.ask.llmMode" : "photo.ask.ruleMode";
    row->addWidget(plainLabel(t(key), 13, QFont::Normal, QStringLiteral("askBannerText")), 1);
    return box;
}

// The order of the cases decides what is seen: a running question hides everything else, then come
// an error, an answer with text, an answer without text, and last the hint for a page where
// nothing was asked.
QWidget* PhotoAssistantPage::result() {
    if (_asking) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("askBusy"));
        auto* row = new QHBoxLayout(box);
        row->addStretch(1);
        row->addWidget(new ui::NasSpinner);
        row->addStretch(1);
        return box;
    }
    if (_error) return answerCard(t("photo.ask.error") + QStringLiteral(": ") + *_error, QString(), false, QStringLiteral("askError"));
    if (_answer && !_answer->answer.isEmpty())
        return answerCard(_answer->answer, _lastQuestion, _answer->mode == Json("llm"), QStringLiteral("askAnswer"));
    // Neither the rules nor a model knew the question: it stays in view, with word that there is no answer to it.
    if (_answer) return answerCard(t("photo.ask.noAnswer"), _lastQuestion, false, QStringLiteral("askNoAnswer"));
    return answerCard(t("photo.ask.empty"), QString(), false, QStringLiteral("askEmpty"));
}

// Shared by all outcomes except the busy one. An empty question leaves out the question line, as
// for errors and the initial hint, and byModel changes just the icon. Texts are fixed when the
// card is made, so a change of language needs the rebuild set up in the constructor.
QWidget* PhotoAssistantPage::answerCard(const QString& text, const QString& question, bool byModel, const QString& name) {
    auto* card = new AssistBox(&cardFill);
    card->setObjectName(name);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    auto* icon = new PhotoIcon(byModel ? ui::NasIcon::autoAwesome : ui::NasIcon::barChart, 18, ui::NasTextColor::onSurface());
    icon->setObjectName(QStringLiteral("answerIcon"));
    top->addWidget(icon);
    top->addWidget(ui::makeLabel(t("photo.ask.answer"), 12, QFont::Bold, ui::NasTextColor::onSurface()), 1);
    column->addLayout(top);
    if (!question.isEmpty()) {
        ui::NasElidedLabel* asked = ui::makeLabel(question, 12, QFont::Normal, ui::NasTextColor::secondary());
        asked->setObjectName(QStringLiteral("answerQuestion"));
        column->addWidget(asked);
    }
    QLabel* body = plainLabel(text, 14, QFont::Normal, QStringLiteral("answerText"));
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(body);
    return card;
}

}  // namespace nas

#include "moc_photo_assistant_page.cpp"
