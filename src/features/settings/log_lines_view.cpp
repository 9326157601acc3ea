/*
 * Shows log rows as one selectable text document laid out in time, level and message columns.
 * logRowOf turns a JSON line into a row, setLines keeps a copy of the rows, and write() rebuilds
 * the whole document from that copy, also when the colour scheme changes. The view does not scroll
 * by itself: fitHeight() makes it as tall as its text after a write, a resize or a change of the
 * document's size, so a surrounding scroll area has to do the scrolling.
 */
#include "features/settings/log_lines_view.h"

#include "core/display_labels.h"
#include "features/settings/settings_rules.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>
#include <map>

namespace nas {
namespace {

// Column widths in pixels; write() derives both the tab stops and the hanging indent from them.
constexpr double kTimeColumn = 64;
constexpr double kLevelColumn = 46;

// The comparison is exact and case-sensitive; any other level, "info" included, gets the secondary
// text colour.
QColor levelColor(const QWidget* widget, const QString& level) {
    const ui::NasColorScheme& scheme = ui::nasTheme(widget).colors;
    if (level == QLatin1String("error") || level == QLatin1String("fatal")) return scheme.readableText(ui::nasDanger(widget));
    if (level == QLatin1String("warn")) return scheme.readableText(QColor(0xFFF59E0B));
    return ui::nasTextSecondary(widget);
}

QTextCharFormat textFormat(double pixels, QFont::Weight weight, const QColor& color) {
    QTextCharFormat format;
    QFont font;
    font.setPixelSize(int(pixels));
    font.setWeight(weight);
    // Only the size and weight set above go into the format, so the family still comes from the
    // document's default font.
    format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setForeground(color);
    return format;
}

}  // namespace

std::optional<LogRowText> logRowOf(const Json& line) {
    // A line that is not a JSON object yields no row, so callers must handle an empty result.
    if (!line.is_object()) return std::nullopt;
    return LogRowText{formatLogTime(lenient::textOr(line, "time", QString())), lenient::textOr(line, "level", QStringLiteral("info")),
                      lenient::textOr(line, "msg", QString())};
}

LogLinesView::LogLinesView(QWidget* parent) : QTextEdit(parent) {
    setObjectName(QStringLiteral("logLines"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    // The widget is always given the height of its text, so its own scroll bars would have nothing
    // to do.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Without this the default margin would push the columns in from the edge and add to the
    // height.
    document()->setDocumentMargin(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // fitHeight() can itself change the document's size and so be entered again; its comparisons
    // end the cycle once width and height match.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] { fitHeight(); });
    // The lines carry their colours in the document: they are written again in the colours of a new scheme.
    ui::followScheme(this, [this] {
        if (!_lines.empty()) write();
    });
}

void LogLinesView::setLines(const std::vector<LogRowText>& rows) {
    _lines = rows;
    write();
}

void LogLinesView::write() {
    const std::vector<LogRowText>& rows = _lines;
    const QColor secondary = ui::nasTextSecondary(this);
    const QColor onSurface = ui::nasTheme(this).colors.onSurface;
    // The formats are made once for the page, not per piece: a page has hundreds of pieces.
    const QTextCharFormat timeFormat = textFormat(12, QFont::Normal, secondary);
    const QTextCharFormat messageFormat = textFormat(12, QFont::Normal, onSurface);
    std::map<QString, QTextCharFormat> levelFormats;
    // Makes a level's format at its first use. The returned reference stays valid while more
    // levels are added, since a std::map does not move its entries.
    const auto levelFormat = [&](const QString& level) -> const QTextCharFormat& {
        auto it = levelFormats.find(level);
        if (it == levelFormats.end()) it = levelFormats.emplace(level, textFormat(11, QFont::DemiBold, levelColor(this, level))).first;
        return it->second;
    };
    QTextDocument* doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    // Groups all the insertions into one edit, so the layout is not updated for every piece.
    cursor.beginEditBlock();
    bool first = true;
    for (const LogRowText& row : rows) {
        // The left margin moves the paragraph in and the negative indent pulls its first line back
        // to 0, so wrapped lines start under the message. With a time the hang is 64 + 46 = 110;
        // without one it is 46.
        const double hang = (row.time.isEmpty() ? 0 : kTimeColumn) + kLevelColumn;
        QTextBlockFormat block;
        block.setTopMargin(2);
        block.setBottomMargin(2);
        block.setLeftMargin(hang);
        block.setTextIndent(-hang);
        QList<QTextOption::Tab> tabs;
        if (!row.time.isEmpty()) tabs << QTextOption::Tab(kTimeColumn, QTextOption::LeftTab);
        // Each tab character written below needs its stop: 64 and 110 for a row with a time, only
        // 46 for one without.
        tabs << QTextOption::Tab(hang, QTextOption::LeftTab);
        block.setTabPositions(tabs);
        if (first) {
            // A cleared document already holds one empty block. The first row uses it; inserting a
            // block here would leave a blank line on top.
            cursor.setBlockFormat(block);
            first = false;
        } else {
            cursor.insertBlock(block);
        }
        // Each piece is inserted as plain text with its own format: nothing of the server's text is read as markup.
        if (!row.time.isEmpty()) cursor.insertText(row.time + QLatin1Char('\t'), timeFormat);
        cursor.insertText(logLevelLabel(row.level), levelFormat(row.level));
        cursor.insertText(QStringLiteral("\t"), timeFormat);
        // A message of several lines stays in its paragraph, beside the columns.
        QString message = row.message;
        // "\r\n" has to go first: replacing "\n" alone would leave a stray "\r" before each
        // separator.
        message.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator)).replace(QLatin1Char('\n'), QChar::LineSeparator);
        cursor.insertText(message, messageFormat);
    }
    cursor.endEditBlock();
    fitHeight();
}

void LogLinesView::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // A new width wraps the lines differently, which changes the height they need.
    fitHeight();
}

void LogLinesView::fitHeight() {
    // Setting the width lays out the whole document again, even at the same width: only a new width does.
    if (document()->textWidth() != viewport()->width()) document()->setTextWidth(viewport()->width());
    // Rounded up, so that a text 100.2 px tall gets 101 and its last line is not cut.
    const int height = int(std::ceil(document()->size().height())) + frameWidth() * 2;
    // setFixedHeight() can lead back here through resizeEvent; the comparison stops that from
    // repeating.
    if (height != this->height()) {
        setFixedHeight(height);
        updateGeometry();
    }
}

// The height follows the same formula as fitHeight(). The width is only a starting value, as the
// horizontal policy is Expanding.
QSize LogLinesView::sizeHint() const { return {400, int(std::ceil(document()->size().height())) + frameWidth() * 2}; }

}  // namespace nas

#include "moc_log_lines_view.cpp"
