/*
 * Gathers file ranges, either the loadable segments of the running program and its libraries or
 * whole files, and hands them to the kernel as read-ahead hints. Outside Linux the segment list is
 * empty and the hint does nothing.
 */
#include "core/platform/read_ahead.h"

#include <QFile>

#if defined(__linux__)
#include <fcntl.h>
#include <link.h>
#include <unistd.h>
#endif

namespace nas {

#if defined(__linux__)
namespace {

// Called by dl_iterate_phdr once per loaded object; returning 0 continues the walk, also for
// objects that are skipped.
int collectSpans(dl_phdr_info* info, size_t, void* data) {
    auto* spans = static_cast<std::vector<FileSpan>*>(data);
    // The executable itself comes with an empty name; the kernel's own shared object has no file.
    QByteArray path = info->dlpi_name && *info->dlpi_name ? QByteArray(info->dlpi_name) : QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    if (!path.startsWith('/')) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        // A segment with no bytes in the file must be left out: its length of 0 would mean
        // everything up to the end of the file.
        if (segment.p_type != PT_LOAD || segment.p_filesz == 0) continue;
        spans->push_back({path, qint64(segment.p_offset), qint64(segment.p_filesz)});
    }
    return 0;
}

}  // namespace

std::vector<FileSpan> loadedCodeSpans() {
    std::vector<FileSpan> spans;
    dl_iterate_phdr(collectSpans, &spans);
    return spans;
}

void readAhead(const std::vector<FileSpan>& spans) {
    // A file's spans come one after the other: each file is opened once.
    int fd = -1;
    const QByteArray* openPath = nullptr;
    for (const FileSpan& span : spans) {
        if (!openPath || *openPath != span.path) {
            if (fd >= 0) ::close(fd);
            fd = ::open(span.path.constData(), O_RDONLY | O_CLOEXEC);
            // Set even when the open failed, so the file's remaining spans do not try again. The
            // pointer stays valid because the vector is not changed during the loop.
            openPath = &span.path;
        }
        if (fd >= 0) ::posix_fadvise(fd, span.offset, span.length, POSIX_FADV_WILLNEED);
    }
    if (fd >= 0) ::close(fd);
}

#else

std::vector<FileSpan> loadedCodeSpans() { return {}; }
void readAhead(const std::vector<FileSpan>&) {}

#endif

std::vector<FileSpan> wholeFiles(const QStringList& paths) {
    std::vector<FileSpan> spans;
    spans.reserve(paths.size());
    for (const QString& path : paths) spans.push_back({QFile::encodeName(path), 0, 0});
    return spans;
}

}  // namespace nas
