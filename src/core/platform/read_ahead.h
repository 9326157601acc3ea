#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace nas {

// A byte range of a file.
struct FileSpan {
    QByteArray path;
    qint64 offset = 0;
    qint64 length = 0;  // 0: to the end of the file
};

// The parts of the program's executable and of every library loaded into it that are mapped into memory: its code
// and read-only data. Empty where the system cannot tell.
std::vector<FileSpan> loadedCodeSpans();

// Whole files.
std::vector<FileSpan> wholeFiles(const QStringList& paths);

// Asks the system to read these spans into its file cache, without waiting for the reads. Code that runs for the
// first time (a page opened for the first time, a font's first glyphs) then finds its pages in memory instead of
// waiting on the disk for each one on the UI thread. Files that cannot be opened are skipped.
void readAhead(const std::vector<FileSpan>& spans);

}  // namespace nas
