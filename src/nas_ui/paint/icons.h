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
    arrowUpward = 0xe5d8,
    folderOpen = 0xe2c8,
    starFilled = 0xf0ec,
    history = 0xe889,
    viewList = 0xe896,
    gridView = 0xe9b0,
    createNewFolder = 0xe2cc,
    sweep = 0xf0ff,
    manageSearch = 0xf02f,
    upload = 0xf09b,
    add = 0xe145,
    pause = 0xe034,
    playArrow = 0xe037,
    swapVert = 0xe8d5,
    speed = 0xe9e4,
    computer = 0xe30a,
    dns = 0xe875,
    syncAlt = 0xea18,
    tune = 0xe429,
    openInNew = 0xe89e,
    selectAll = 0xe162,
    stop = 0xe047,
    schedule = 0xe8b5,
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
