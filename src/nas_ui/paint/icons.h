#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace nas::ui {

// The kit's glyphs, identified by their code points in the Material icon font (the bulk-bar signature uses
// them). Each is drawn as crisp vector strokes.
enum class NasIcon : char32_t {
    none = 0,
    folder = 0xe2c7,
    image = 0xe3f4,
    movie = 0xe02c,
    equalizer = 0xe01d,
    document = 0xe873,
    storageBox = 0xe1a1,
    code = 0xe86f,
    blankFile = 0xe24d,
    refresh = 0xe5d5,
    search = 0xe8b6,
    clear = 0xe14c,
    close = 0xe5cd,
    checkCircle = 0xe92d,
    errorOutline = 0xe001,
    infoOutline = 0xe88f,
    block = 0xe14b,
    home = 0xe88a,
    arrowBack = 0xe5c4,
    chevronRight = 0xe5cc,
    doubleArrowRight = 0xeac9,
    doubleArrowLeft = 0xeac3,
    dropDown = 0xe5c5,
    deleteIcon = 0xe872,
    download = 0xf090,
    share = 0xe80d,
    moreHoriz = 0xe5d3,
    star = 0xe838,
    settings = 0xe8b8,
    musicNote = 0xe405,
    edit = 0xe3c9,
    copy = 0xe14d,
    inbox = 0xe156,
    add = 0xe145,
    play = 0xe037,
    stop = 0xe047,
    schedule = 0xe8b5,
    history = 0xe889,
    warning = 0xe002,
    sync = 0xe627,
    devices = 0xe1b1,
};

inline uint nasIconCodePoint(NasIcon icon) { return static_cast<uint>(icon); }

// Draws `icon` centred in `box` at the box's size.
void paintIcon(QPainter& painter, NasIcon icon, const QRectF& box, const QColor& color);

// The glyph as a QIcon for stock widgets (tooltips, menus).
QIcon nasQIcon(NasIcon icon, const QColor& color, int size = 20);

}  // namespace nas::ui
