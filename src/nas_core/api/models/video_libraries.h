/*
 * Models the JSON exchanged when video libraries are listed, created, edited, flagged or removed
 * and when a source is probed. Each struct pairs plain data members with a table that ties a JSON
 * key to a member pointer: NAS_BODY tables describe what is sent, NAS_RECORD tables what is
 * answered. A new member therefore needs its own table entry, and a new struct also needs its
 * definition macro in the .cpp. Library bodies nest VideoSourceInput, while library answers nest
 * VideoSourceItem, and the two source types are not interchangeable.
 */
#pragma once

// Video libraries and their sources (a local folder or an SMB share).

#include "nas_core/api/record.h"

#include <optional>
#include <vector>

namespace nas {

// One source as the library editor sends it; the SMB password is typed by the user and never read back.
struct VideoSourceInput {
    // A plain string, so the type does not tie it to the optional members below; the caller keeps
    // them consistent with the chosen kind of source.
    QString connType;  // "local" or "smb"
    std::optional<QString> path;
    std::optional<QString> host;
    std::optional<QString> share;
    std::optional<QString> subPath;
    std::optional<QString> username;
    // VideoSourceItem has no such member, so a source copied from a listing arrives here with the
    // password unset. The table entry carries kSecret, which any further credential added to this
    // struct needs too.
    std::optional<QString> password;
    NAS_BODY(VideoSourceInput, field("connType", &VideoSourceInput::connType), field("path", &VideoSourceInput::path),
             field("host", &VideoSourceInput::host), field("share", &VideoSourceInput::share),
             field("subPath", &VideoSourceInput::subPath), field("username", &VideoSourceInput::username),
             field("password", &VideoSourceInput::password, kSecret))
};

struct VideoLibraryCreateBody {
    QString name;
    QString libType;
    std::vector<VideoSourceInput> sources;
    NAS_BODY(VideoLibraryCreateBody, field("name", &VideoLibraryCreateBody::name), field("libType", &VideoLibraryCreateBody::libType),
             field("sources", &VideoLibraryCreateBody::sources))
};

// No member is optional, so this body cannot express "leave unchanged": to rename a library, the
// caller also fills in libType and the sources it already has. VideoSourceInput has no id, so the
// sources sent are not linked by id to the listed ones.
struct VideoLibraryUpdateBody {
    QString id;
    QString name;
    QString libType;
    std::vector<VideoSourceInput> sources;
    NAS_BODY(VideoLibraryUpdateBody, field("id", &VideoLibraryUpdateBody::id), field("name", &VideoLibraryUpdateBody::name),
             field("libType", &VideoLibraryUpdateBody::libType), field("sources", &VideoLibraryUpdateBody::sources))
};

// Flags go out as booleans; the library answers with them as integers (1 = on).
struct VideoLibraryFlagsBody {
    QString id;
    // Each flag has three states: unset, false and true. An optional holding false still converts
    // to true in a condition, so "if (showInHome)" asks whether the flag was given, and
    // *showInHome asks for its value.
    std::optional<bool> showInHome;
    std::optional<qint64> sortOrder;
    std::optional<bool> audioNormalize;
    std::optional<bool> scrapeEnabled;
    std::optional<bool> autoScrape;
    std::optional<bool> autoSubtitle;
    NAS_BODY(VideoLibraryFlagsBody, field("id", &VideoLibraryFlagsBody::id), field("showInHome", &VideoLibraryFlagsBody::showInHome),
             field("sortOrder", &VideoLibraryFlagsBody::sortOrder), field("audioNormalize", &VideoLibraryFlagsBody::audioNormalize),
             field("scrapeEnabled", &VideoLibraryFlagsBody::scrapeEnabled), field("autoScrape", &VideoLibraryFlagsBody::autoScrape),
             field("autoSubtitle", &VideoLibraryFlagsBody::autoSubtitle))
};

struct VideoLibraryRemoveBody {
    QString id;
    NAS_BODY(VideoLibraryRemoveBody, field("id", &VideoLibraryRemoveBody::id))
};

// Both ids are plain strings, so neither can be marked as unset; the caller fills in both.
struct VideoSourceProbeBody {
    QString id;
    QString sourceId;
    NAS_BODY(VideoSourceProbeBody, field("id", &VideoSourceProbeBody::id), field("sourceId", &VideoSourceProbeBody::sourceId))
};

// Here path is a plain string, whereas VideoSourceInput::path is optional. Copying it across
// always sets the optional, even when the path is empty.
struct VideoSourceItem {
    QString id;
    QString connType;
    QString path;
    std::optional<QString> host;
    std::optional<QString> share;
    std::optional<QString> subPath;
    std::optional<QString> username;
    std::optional<qint64> onlineState;
    std::optional<qint64> onlineCheckedAt;
    // Unset means that no count was given, which differs from a count of 0.
    std::optional<qint64> items;  // a count
    std::optional<qint64> lastScanAt;
    NAS_RECORD(VideoSourceItem, field("id", &VideoSourceItem::id), field("connType", &VideoSourceItem::connType),
               field("path", &VideoSourceItem::path), field("host", &VideoSourceItem::host, kOmitUnset),
               field("share", &VideoSourceItem::share, kOmitUnset), field("subPath", &VideoSourceItem::subPath, kOmitUnset),
               field("username", &VideoSourceItem::username, kOmitUnset),
               field("onlineState", &VideoSourceItem::onlineState, kOmitUnset),
               field("onlineCheckedAt", &VideoSourceItem::onlineCheckedAt, kOmitUnset),
               field("items", &VideoSourceItem::items, kOmitUnset), field("lastScanAt", &VideoSourceItem::lastScanAt, kOmitUnset))
};

// Also built by callers (the home page makes items from its own sources): an aggregate over all members, the
// optional ones unset by default.
struct VideoLibraryItem {
    // Member order matters to callers that initialize by position: {"a", "b", "/c"} fills id, name
    // and path and leaves items and createdAt at 0. A member inserted between two of the same
    // type, such as items and createdAt, would shift later values without a compile error.
    QString id;
    QString name;
    QString path;
    // Unlike VideoSourceItem::items this is not optional, so an item built without a count cannot
    // be told from one with a count of 0.
    qint64 items = 0;  // a count
    qint64 createdAt = 0;
    // Optional but without kOmitUnset in the table, unlike the member of the same name in
    // VideoSourceItem, so the two table entries cannot be swapped.
    std::optional<qint64> lastScanAt;
    QString libType;
    std::optional<QString> connType;
    std::optional<qint64> onlineState;
    std::optional<qint64> onlineCheckedAt;
    // Compare with 1 instead of testing the optional itself: an optional holding 0 converts to
    // true, while "showInHome == 1" is false both for 0 and for unset. The same goes for the other
    // on/off integers below, but sortOrder is a number in its own right.
    std::optional<qint64> showInHome;
    std::optional<qint64> sortOrder;
    std::optional<qint64> audioNormalize;
    std::optional<qint64> scrapeEnabled;
    std::optional<qint64> autoScrape;
    std::optional<qint64> autoSubtitle;
    std::optional<std::vector<VideoSourceItem>> sources;  // absent or null: unset, not empty
    NAS_RECORD(VideoLibraryItem, field("id", &VideoLibraryItem::id), field("name", &VideoLibraryItem::name),
               field("path", &VideoLibraryItem::path), field("items", &VideoLibraryItem::items),
               field("createdAt", &VideoLibraryItem::createdAt), field("lastScanAt", &VideoLibraryItem::lastScanAt),
               field("libType", &VideoLibraryItem::libType), field("connType", &VideoLibraryItem::connType, kOmitUnset),
               field("onlineState", &VideoLibraryItem::onlineState, kOmitUnset),
               field("onlineCheckedAt", &VideoLibraryItem::onlineCheckedAt, kOmitUnset),
               field("showInHome", &VideoLibraryItem::showInHome, kOmitUnset),
               field("sortOrder", &VideoLibraryItem::sortOrder, kOmitUnset),
               field("audioNormalize", &VideoLibraryItem::audioNormalize, kOmitUnset),
               field("scrapeEnabled", &VideoLibraryItem::scrapeEnabled, kOmitUnset),
               field("autoScrape", &VideoLibraryItem::autoScrape, kOmitUnset),
               field("autoSubtitle", &VideoLibraryItem::autoSubtitle, kOmitUnset),
               field("sources", &VideoLibraryItem::sources, kOmitUnset))
};

struct VideoLibraryListResponse {
    std::vector<VideoLibraryItem> items;
    NAS_RECORD(VideoLibraryListResponse, field("items", &VideoLibraryListResponse::items))
};

// The check time is named checkedAt here but onlineCheckedAt in VideoSourceItem and
// VideoLibraryItem, so carrying a probe result over to a listed entry means mapping that name.
// Only the two ids can be unset; the other members fall back to an empty string or 0 in an object
// built by hand.
struct VideoSourceProbeResponse {
    std::optional<QString> id;
    std::optional<QString> sourceId;
    QString host;
    qint64 onlineState = 0;
    qint64 checkedAt = 0;
    NAS_RECORD(VideoSourceProbeResponse, field("id", &VideoSourceProbeResponse::id),
               field("sourceId", &VideoSourceProbeResponse::sourceId, kOmitUnset), field("host", &VideoSourceProbeResponse::host),
               field("onlineState", &VideoSourceProbeResponse::onlineState),
               field("checkedAt", &VideoSourceProbeResponse::checkedAt))
};

}  // namespace nas
