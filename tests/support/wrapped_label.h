#pragma once

#include <QLabel>
#include <gtest/gtest.h>

namespace nas::test {

// Whether `label` needs more than one line at its width and has the height of all of them: a text that wraps
// where a narrow window would otherwise cut it.
inline ::testing::AssertionResult wrapsOntoSeveralLines(const QLabel* label) {
    if (!label) return ::testing::AssertionFailure() << "no such label";
    const int needed = label->heightForWidth(label->width());
    if (needed <= label->fontMetrics().height() * 3 / 2)
        return ::testing::AssertionFailure() << "\"" << label->text().toStdString() << "\" fits one line at " << label->width() << " px";
    if (label->height() < needed)
        return ::testing::AssertionFailure() << "\"" << label->text().toStdString() << "\" has " << label->height() << " px of the " << needed
                                             << " its lines need";
    return ::testing::AssertionSuccess();
}

}  // namespace nas::test
