/*
 * Turns one macro table of glyph names and code points into an enum, and declares the calls that
 * look icons up and draw them. An enumerator's value is the code point itself, so no second
 * mapping stands between an icon and its character in the font. Callers hand a NasIcon to
 * paintIcon along with a painter, or to nasQIcon where a stock widget wants a QIcon. The glyphs
 * come from a font read from a fixed path at run time, so drawing depends on that load, while the
 * enum and its code points do not.
 */
#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

#include <span>

// Declared rather than included: paintIcon takes the painter by reference, so an incomplete type
// is enough here, and code that makes or uses a painter must include QPainter itself.
class QPainter;

namespace nas::ui {

// The kit's glyphs: name and code point in the Material Icons font, from which every glyph is drawn.
#define NAS_ICON_TABLE(X) \
    X(folder, 0xe2c7) \
    X(image, 0xe3f4) \
    X(movie, 0xe02c) \
    X(equalizer, 0xe01d) \
    X(document, 0xe873) \
    X(storageBox, 0xe1a1) \
    X(code, 0xe86f) \
    X(blankFile, 0xe24d) \
    X(refresh, 0xe5d5) \
    X(search, 0xe8b6) \
    X(clear, 0xe14c) \
    X(close, 0xe5cd) \
    X(checkCircle, 0xe92d) \
    X(errorOutline, 0xe001) \
    X(infoOutline, 0xe88f) \
    X(block, 0xe14b) \
    X(home, 0xe88a) \
    X(arrowBack, 0xe5c4) \
    X(chevronRight, 0xe5cc) \
    X(chevronLeft, 0xe5cb) \
    X(doubleArrowRight, 0xeac9) \
    X(doubleArrowLeft, 0xeac3) \
    X(dropDown, 0xe5c5) \
    X(deleteIcon, 0xe872) \
    X(download, 0xf090) \
    X(share, 0xe80d) \
    X(moreHoriz, 0xe5d3) \
    X(star, 0xe838) \
    X(settings, 0xe8b8) \
    X(musicNote, 0xe405) \
    X(musicOff, 0xe440) \
    X(favorite, 0xe87d) \
    X(favoriteBorder, 0xe87e) \
    X(playlistAdd, 0xe03b) \
    X(removeCircleOutline, 0xe15d) \
    X(sortByAlpha, 0xe053) \
    X(cancel, 0xe5c9) \
    X(filterList, 0xe152) \
    X(edit, 0xe3c9) \
    X(copy, 0xe14d) \
    X(inbox, 0xe156) \
    X(arrowUpward, 0xe5d8) \
    X(folderOpen, 0xe2c8) \
    X(starFilled, 0xf0ec) \
    X(history, 0xe889) \
    X(viewList, 0xe896) \
    X(gridView, 0xe9b0) \
    X(createNewFolder, 0xe2cc) \
    X(sweep, 0xf0ff) \
    X(manageSearch, 0xf02f) \
    X(upload, 0xf09b) \
    X(add, 0xe145) \
    X(pause, 0xe034) \
    X(playArrow, 0xe037) \
    X(swapVert, 0xe8d5) \
    X(speed, 0xe9e4) \
    X(computer, 0xe30a) \
    X(dns, 0xe875) \
    X(syncAlt, 0xea18) \
    X(tune, 0xe429) \
    X(openInNew, 0xe89e) \
    X(selectAll, 0xe162) \
    X(stop, 0xe047) \
    X(schedule, 0xe8b5) \
    X(warning, 0xe002) \
    X(sync, 0xe627) \
    X(devices, 0xe1b1) \
    X(memory, 0xe322) \
    X(developerBoard, 0xe30d) \
    X(storage, 0xe1db) \
    X(whatshot, 0xe80e) \
    X(person, 0xe7fd) \
    X(personOff, 0xe510) \
    X(personAdd, 0xe7fe) \
    X(manageAccounts, 0xf02e) \
    X(people, 0xe7fb) \
    X(verifiedUser, 0xe8e8) \
    X(shield, 0xe9e0) \
    X(vpnKey, 0xe0da) \
    X(receipt, 0xe8b0) \
    X(login, 0xea77) \
    X(error, 0xe000) \
    X(check, 0xe5ca) \
    X(subtitles, 0xe048) \
    X(subtitlesOff, 0xef72) \
    X(hd, 0xe052) \
    X(fiberNew, 0xe05e) \
    X(hdrOn, 0xe3ee) \
    X(surroundSound, 0xe049) \
    X(timelapse, 0xe422) \
    X(audiotrack, 0xe3a1) \
    X(playlistPlay, 0xe05f) \
    X(helpOutline, 0xe8fd) \
    X(fullscreen, 0xe5d0) \
    X(fullscreenExit, 0xe5d1) \
    X(lock, 0xe897) \
    X(replay10, 0xe059) \
    X(forward30, 0xe057) \
    X(skipPrevious, 0xe045) \
    X(skipNext, 0xe044) \
    X(repeat, 0xe040) \
    X(repeatOne, 0xe041) \
    X(formatListNumbered, 0xe242) \
    X(volumeOff, 0xe04f) \
    X(volumeDown, 0xe04d) \
    X(volumeUp, 0xe050) \
    X(pauseCircleOutline, 0xe035) \
    X(playCircleOutline, 0xe039) \
    X(theaters, 0xe8da) \
    X(moreVert, 0xe5d4) \
    X(brokenImage, 0xe3ad) \
    X(construction, 0xea3c) \
    X(playCircle, 0xe1c4) \
    X(motionPhoto, 0xe9c1) \
    X(photoLibrary, 0xe413) \
    X(event, 0xe878) \
    X(insights, 0xf092) \
    X(place, 0xe55f) \
    X(timeline, 0xe922) \
    X(travelExplore, 0xe2db) \
    X(replay, 0xe042) \
    X(gpsFixed, 0xe1b3) \
    X(radioUnchecked, 0xe836) \
    X(addPhoto, 0xe43e) \
    X(personOutline, 0xe7ff) \
    X(restore, 0xe929) \
    X(deleteForever, 0xe92b) \
    X(deleteSweep, 0xe16c) \
    X(expandLess, 0xe5ce) \
    X(expandMore, 0xe5cf) \
    X(addCircleOutline, 0xe148) \
    X(sort, 0xe164) \
    X(zoomOut, 0xe900) \
    X(zoomIn, 0xe8ff) \
    X(checkCircleFilled, 0xe86c) \
    X(folderOff, 0xeb83) \
    X(photoOutline, 0xe3f7) \
    X(sportsSoccer, 0xea2f) \
    X(face, 0xe87c) \
    X(autoFixHigh, 0xe663) \
    X(undo, 0xe166) \
    X(mergeType, 0xe252) \
    X(linkOff, 0xe16f) \
    X(barChart, 0xe26b) \
    X(autoStories, 0xe666) \
    X(localActivity, 0xe53f) \
    X(hub, 0xe9f4) \
    X(rule, 0xf1c2) \
    X(sentimentSatisfied, 0xe813) \
    X(link, 0xe157) \
    X(palette, 0xe40a) \
    X(receiptLong, 0xef6e) \
    X(darkMode, 0xe51c) \
    X(lightMode, 0xe518) \
    X(brightnessAuto, 0xe1ab) \
    X(tv, 0xe333) \
    X(restartAlt, 0xf053) \
    X(systemUpdate, 0xe62a) \
    X(logout, 0xe9ba) \
    X(visibility, 0xe8f4) \
    X(visibilityOff, 0xe8f5) \
    X(autorenew, 0xe863) \
    X(uploadFile, 0xe9fc) \
    X(podcasts, 0xf048) \
    X(queueMusic, 0xe03d) \
    X(arrowForward, 0xe5c8) \
    X(album, 0xe019) \
    X(shuffle, 0xe043) \
    X(autoAwesome, 0xe65f) \
    X(save, 0xe161) \
    X(filterAlt, 0xef4f) \
    X(arrowDownward, 0xe5db) \
    X(viewQuilt, 0xe8f1) \
    X(imageSearch, 0xe43f) \
    X(collectionsBookmark, 0xe431) \
    X(wifiTethering, 0xe1e2) \
    X(source, 0xf1c4) \
    X(libraryMusic, 0xe030) \
    X(lyrics, 0xec0b) \
    X(offlinePin, 0xe90a) \
    X(downloadForOffline, 0xf000) \
    X(graphicEq, 0xe1b8) \
    X(pauseCircleFilled, 0xe1a2) \
    X(clearAll, 0xe0b8) \
    X(localMovies, 0xe54d) \
    X(permMedia, 0xe8a7) \
    X(videoLibrary, 0xe04a) \
    X(dragIndicator, 0xe945) \
    X(networkCheck, 0xe640) \
    X(personSearch, 0xf106) \
    X(leaderboard, 0xf20c) \
    X(starBorder, 0xe83a) \
    X(cropLandscape, 0xe3c3) \
    X(cropPortrait, 0xe3c5) \
    X(playCircleFilled, 0xe038) \
    X(keyboardArrowDown, 0xe313) \
    X(rotateLeft, 0xe419) \
    X(photoAlbum, 0xe411)

// The underlying type is fixed, so any char32_t value can be cast to NasIcon and keeps its value,
// even a code point without a row in the table; a switch over the named icons has to allow for
// others. The enum is scoped, so names such as close, link or sync do not clash with the system
// functions called the same.
enum class NasIcon : char32_t {
    // Stands outside the table, so whatever is expanded from the table has no entry for it. Being
    // zero, it is also what a value-initialised NasIcon{} holds.
    none = 0,
// Makes one enumerator from a table row: X(folder, 0xe2c7) becomes `folder = 0xe2c7,`. The name
// has to be a valid identifier, so a repeated name or a keyword such as delete does not compile. A
// repeated code point does compile, and the two icons then compare equal.
#define NAS_ICON_ENUMERATOR(name, codePoint) name = codePoint,
    // A new row in the table is enough to add an enumerator here. Each row but the last needs its
    // closing backslash, or the macro ends there and the rows below it become stray code.
    NAS_ICON_TABLE(NAS_ICON_ENUMERATOR)
#undef NAS_ICON_ENUMERATOR
};

// A scoped enum does not convert to an integer by itself, hence the cast: NasIcon::home gives
// 0xe88a and NasIcon::none gives 0.
inline uint nasIconCodePoint(NasIcon icon) { return static_cast<uint>(icon); }

struct NasIconName {
    // A bare pointer that the struct neither copies nor frees: the characters must outlive every
    // copy of the entry, as a string literal does.
    const char* name;
    NasIcon icon;
};
// Every named glyph of the kit, in table order.
std::span<const NasIconName> nasIconTable();

// Where the icon font is read from (Debian's fonts-material-design-icons-iconfont).
inline constexpr const char* kNasIconFontPath =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
// Loads the icon font into the font database once; false, with one error on the debug output, when it is
// missing (icons then draw nothing). Painting loads it on first use; start-up calls it to report early.
bool loadNasIconFont();

// Draws the glyph of `icon` (any code point of the font) centred in `box` at the box's size.
void paintIcon(QPainter& painter, NasIcon icon, const QRectF& box, const QColor& color);

// The glyph as a QIcon for stock widgets (tooltips, menus).
QIcon nasQIcon(NasIcon icon, const QColor& color, int size = 20);

}  // namespace nas::ui
