/*
 * Carries the face calls: request bodies first, then the answers. Cluster and face lists supply
 * the ids that the name, cover, move, merge and dissolve bodies send back. Suggested pairs arrive
 * as PhotoFaceMergeCandidate and can be accepted with a PhotoFaceMergeBody, while
 * PhotoFaceMergeUndoBody asks for merges to be taken back. Several bodies hold fixed keys, which
 * have a constant in place of a member, so changing such a value means editing the field list
 * here.
 */
#pragma once

// Face clusters (one per person), their faces, and the bodies of the face actions.

#include "nas_core/api/record.h"

#include <optional>
#include <vector>

namespace nas {

struct PhotoFaceNameBody {
    QString clusterId;
    // A plain string, so a body always has some value for the name, if only an empty one; the name
    // in PhotoFaceClusterItem can be unset.
    QString name;
    NAS_BODY(PhotoFaceNameBody, field("clusterId", &PhotoFaceNameBody::clusterId), field("name", &PhotoFaceNameBody::name))
};

struct PhotoFaceCoverBody {
    QString clusterId;
    // The cover is chosen by photo and not by face; PhotoFaceCoverResponse then names both the
    // photo and the face.
    QString photoId;
    NAS_BODY(PhotoFaceCoverBody, field("clusterId", &PhotoFaceCoverBody::clusterId), field("photoId", &PhotoFaceCoverBody::photoId))
};

// Without a target the face leaves its person.
struct PhotoFaceMoveBody {
    QString faceId;
    // Leave it unset to take the face out. An empty string is a set value and does not mean the
    // same.
    std::optional<QString> toClusterId;
    NAS_BODY(PhotoFaceMoveBody, field("faceId", &PhotoFaceMoveBody::faceId), field("toClusterId", &PhotoFaceMoveBody::toClusterId))
};

// The direction matters: fromId is merged into toId, so swapping them changes which cluster is the
// target.
struct PhotoFaceMergeBody {
    QString fromId;
    QString toId;
    NAS_BODY(PhotoFaceMergeBody, field("fromId", &PhotoFaceMergeBody::fromId), field("toId", &PhotoFaceMergeBody::toId))
};

struct PhotoFaceDissolveBody {
    QString clusterId;
    NAS_BODY(PhotoFaceDissolveBody, field("clusterId", &PhotoFaceDissolveBody::clusterId))
};

struct PhotoFaceMergeCandidateBody {
    // The one value a caller can choose. It starts at 0, so set it before sending; minEvidence
    // goes out as 2 and limit as 20 each time.
    double minSim = 0;
    NAS_BODY(PhotoFaceMergeCandidateBody, field("minSim", &PhotoFaceMergeCandidateBody::minSim), fixed("minEvidence", 2),
             fixed("limit", 20))
};

// Has no members, so each undo request is the same and cannot name a particular merge; limit goes
// out as 3.
struct PhotoFaceMergeUndoBody {
    NAS_BODY(PhotoFaceMergeUndoBody, fixed("limit", 3))
};

// With dryRun fixed at false, this body cannot ask for a trial run. It requests one round each
// time.
struct PhotoFaceMergeSimilarBody {
    NAS_BODY(PhotoFaceMergeSimilarBody, fixed("dryRun", false), fixed("rounds", 1))
};

// Takes nothing from the caller; limit goes out as 200.
struct PhotoFaceRescanBody {
    NAS_BODY(PhotoFaceRescanBody, fixed("limit", 200))
};

// Same shape as the rescan body, but with its own limit of 300, so changing one leaves the other
// alone.
struct PhotoFaceBackfillBody {
    NAS_BODY(PhotoFaceBackfillBody, fixed("limit", 300))
};

struct PhotoFaceClusterItem {
    QString id;
    std::optional<QString> name;  // unset while the person has no name
    qint64 size = 0;
    // The two covers differ when unset: coverPhotoId is written as null, while coverFaceId has
    // kOmitUnset and leaves no key.
    std::optional<QString> coverPhotoId;
    std::optional<QString> coverFaceId;
    NAS_RECORD(PhotoFaceClusterItem, field("id", &PhotoFaceClusterItem::id), field("name", &PhotoFaceClusterItem::name),
               field("size", &PhotoFaceClusterItem::size), field("coverPhotoId", &PhotoFaceClusterItem::coverPhotoId),
               field("coverFaceId", &PhotoFaceClusterItem::coverFaceId, kOmitUnset))
};

struct PhotoFaceClusterList {
    std::vector<PhotoFaceClusterItem> items;
    // Unset means the answer gave no total, which is not the same as a total of 0. The number of
    // items is no substitute, as they may be a single page.
    std::optional<qint64> total;
    std::optional<QString> nextCursor;  // unset after the last page
    NAS_RECORD(PhotoFaceClusterList, field("items", &PhotoFaceClusterList::items), field("total", &PhotoFaceClusterList::total, kOmitUnset),
               field("nextCursor", &PhotoFaceClusterList::nextCursor, kOmitUnset))
};

struct PhotoFaceItem {
    QString id;
    QString photoId;
    QString path;
    qint64 takenAt = 0;
    double score = 0;
    // The four box members are independent optionals, so test all four before drawing a frame. A
    // left edge of 0 is a valid value and must not be taken for a missing one.
    std::optional<qint64> boxLeft;
    std::optional<qint64> boxTop;
    std::optional<qint64> boxWidth;
    std::optional<qint64> boxHeight;
    NAS_RECORD(PhotoFaceItem, field("id", &PhotoFaceItem::id), field("photoId", &PhotoFaceItem::photoId), field("path", &PhotoFaceItem::path),
               field("takenAt", &PhotoFaceItem::takenAt), field("score", &PhotoFaceItem::score),
               field("boxLeft", &PhotoFaceItem::boxLeft, kOmitUnset), field("boxTop", &PhotoFaceItem::boxTop, kOmitUnset),
               field("boxWidth", &PhotoFaceItem::boxWidth, kOmitUnset), field("boxHeight", &PhotoFaceItem::boxHeight, kOmitUnset))
};

struct PhotoFaceList {
    std::vector<PhotoFaceItem> items;
    std::optional<qint64> total;
    // Pages work as in PhotoFaceClusterList: keep asking while this is set, and stop when it is
    // unset.
    std::optional<QString> nextCursor;
    NAS_RECORD(PhotoFaceList, field("items", &PhotoFaceList::items), field("total", &PhotoFaceList::total, kOmitUnset),
               field("nextCursor", &PhotoFaceList::nextCursor, kOmitUnset))
};

struct PhotoFaceOk {
    bool ok = false;
    NAS_RECORD(PhotoFaceOk, field("ok", &PhotoFaceOk::ok))
};

struct PhotoFaceCoverResponse {
    bool ok = false;
    QString coverPhotoId;
    QString coverFaceId;
    NAS_RECORD(PhotoFaceCoverResponse, field("ok", &PhotoFaceCoverResponse::ok), field("coverPhotoId", &PhotoFaceCoverResponse::coverPhotoId),
               field("coverFaceId", &PhotoFaceCoverResponse::coverFaceId))
};

struct PhotoFaceMoveResponse {
    bool ok = false;
    // Can be unset, so test it even when ok is true before using it as a cluster id.
    std::optional<QString> clusterId;
    NAS_RECORD(PhotoFaceMoveResponse, field("ok", &PhotoFaceMoveResponse::ok), field("clusterId", &PhotoFaceMoveResponse::clusterId))
};

struct PhotoFaceMergeResponse {
    // Counts what was moved, while clusterId names the cluster that results.
    qint64 moved = 0;
    QString clusterId;
    NAS_RECORD(PhotoFaceMergeResponse, field("moved", &PhotoFaceMergeResponse::moved), field("clusterId", &PhotoFaceMergeResponse::clusterId))
};

// One suggested pair of clusters.
struct PhotoFaceMergeCandidate {
    // These two ids have the names and the direction used by PhotoFaceMergeBody, so an accepted
    // pair can be copied over without swapping.
    QString fromId;
    QString toId;
    // Either side may have no name. Names, like the cover ids below, are written as null when
    // unset, so both sides keep their keys.
    std::optional<QString> fromName;
    std::optional<QString> toName;
    qint64 fromSize = 0;
    qint64 toSize = 0;
    std::optional<QString> fromCoverFaceId;
    std::optional<QString> toCoverFaceId;
    double sim = 0;
    qint64 evidence = 0;
    NAS_RECORD(PhotoFaceMergeCandidate, field("fromId", &PhotoFaceMergeCandidate::fromId), field("toId", &PhotoFaceMergeCandidate::toId),
               field("fromName", &PhotoFaceMergeCandidate::fromName), field("toName", &PhotoFaceMergeCandidate::toName),
               field("fromSize", &PhotoFaceMergeCandidate::fromSize), field("toSize", &PhotoFaceMergeCandidate::toSize),
               field("fromCoverFaceId", &PhotoFaceMergeCandidate::fromCoverFaceId),
               field("toCoverFaceId", &PhotoFaceMergeCandidate::toCoverFaceId), field("sim", &PhotoFaceMergeCandidate::sim),
               field("evidence", &PhotoFaceMergeCandidate::evidence))
};

struct PhotoFaceMergeCandidateList {
    std::vector<PhotoFaceMergeCandidate> items;
    // Describes the search and not the list; take the number of suggestions from items.
    qint64 scanned = 0;
    qint64 pairs = 0;
    NAS_RECORD(PhotoFaceMergeCandidateList, field("items", &PhotoFaceMergeCandidateList::items),
               field("scanned", &PhotoFaceMergeCandidateList::scanned), field("pairs", &PhotoFaceMergeCandidateList::pairs))
};

struct PhotoFaceMergeUndoResponse {
    // Counted apart from faces, since one restored merge can involve several faces.
    qint64 restored = 0;
    qint64 faces = 0;
    NAS_RECORD(PhotoFaceMergeUndoResponse, field("restored", &PhotoFaceMergeUndoResponse::restored),
               field("faces", &PhotoFaceMergeUndoResponse::faces))
};

struct PhotoFaceBackfillResponse {
    qint64 photos = 0;
    qint64 faces = 0;
    qint64 facesTooSmall = 0;
    // What is left after this run. As the request has a fixed limit, a single run may not cover
    // all photos, and this number shows it.
    qint64 remaining = 0;
    qint64 skipped = 0;
    NAS_RECORD(PhotoFaceBackfillResponse, field("photos", &PhotoFaceBackfillResponse::photos), field("faces", &PhotoFaceBackfillResponse::faces),
               field("facesTooSmall", &PhotoFaceBackfillResponse::facesTooSmall), field("remaining", &PhotoFaceBackfillResponse::remaining),
               field("skipped", &PhotoFaceBackfillResponse::skipped))
};

}  // namespace nas
