#pragma once

#include "nas_core/api/json/json_value.h"

#include <QTextEdit>

#include <optional>
#include <vector>

namespace nas {

// One line of the server's log as shown: time column, level and message.
struct LogRowText {
    QString time;   // empty: no time column
    QString level;  // the raw level, "info" when missing
    QString message;
};

// The row of a log line read leniently; none for an element that is not an object.
std::optional<LogRowText> logRowOf(const Json& line);

// The lines of one log page as selectable text, one paragraph per line: the time in a 64-unit column (when there is
// one), the level label in a 46-unit column in its colour, and the wrapping message hanging beside them. Its height
// follows its content; the page around it scrolls. Copying gives the lines as text.
class LogLinesView : public QTextEdit {
    Q_OBJECT
public:
    explicit LogLinesView(QWidget* parent = nullptr);
    void setLines(const std::vector<LogRowText>& rows);
    int rowCount() const { return int(_lines.size()); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {100, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void write();
    void fitHeight();

    std::vector<LogRowText> _lines;
};

}  // namespace nas
