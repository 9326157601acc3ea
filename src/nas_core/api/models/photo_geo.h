/*
 * Carries two ways of giving photos a place. In the direct one, PhotoGeoSetBody sends a single
 * position for a list of photos and the answer counts the updates. In the visual one,
 * PhotoGeoVisionStatus reports the run, PhotoGeoVisionList brings its candidates, and each can be
 * applied or rejected by its id. Coordinates are plain doubles throughout, with no range check in
 * the structs.
 */
#pragma once

// Geotagging: reference photos, setting a place on many photos, and the visual place matching.

#include "nas_core/api/record.h"

#include <vector>

namespace nas {

struct PhotoGeoSetBody {
    std::vector<QString> ids;
    // Both coordinates start at 0, and 0, 0 is a real point on the globe. A forgotten assignment
    // therefore looks like a valid place, so set both before sending.
    double latitude = 0;
    double longitude = 0;
    NAS_BODY(PhotoGeoSetBody, field("ids", &PhotoGeoSetBody::ids), field("latitude", &PhotoGeoSetBody::latitude),
             field("longitude", &PhotoGeoSetBody::longitude))
};

// `id` is the candidate's id, not its photo's.
struct PhotoGeoVisionApplyBody {
    QString id;
    // The position is sent along with the id, so the caller has to fill it in, for instance from
    // the candidate's own latitude and longitude.
    double latitude = 0;
    double longitude = 0;
    NAS_BODY(PhotoGeoVisionApplyBody, field("id", &PhotoGeoVisionApplyBody::id), field("latitude", &PhotoGeoVisionApplyBody::latitude),
             field("longitude", &PhotoGeoVisionApplyBody::longitude))
};

struct PhotoGeoVisionRejectBody {
    // The candidate's id here too, as in the apply body; no position is needed to turn one down.
    QString id;
    NAS_BODY(PhotoGeoVisionRejectBody, field("id", &PhotoGeoVisionRejectBody::id))
};

struct PhotoGeoReference {
    QString id;
    QString path;
    qint64 takenAt = 0;
    double latitude = 0;
    double longitude = 0;
    QString place;
    NAS_RECORD(PhotoGeoReference, field("id", &PhotoGeoReference::id), field("path", &PhotoGeoReference::path),
               field("takenAt", &PhotoGeoReference::takenAt), field("latitude", &PhotoGeoReference::latitude),
               field("longitude", &PhotoGeoReference::longitude), field("place", &PhotoGeoReference::place))
};

struct PhotoGeoReferenceList {
    std::vector<PhotoGeoReference> items;
    NAS_RECORD(PhotoGeoReferenceList, field("items", &PhotoGeoReferenceList::items))
};

struct PhotoGeoSetResponse {
    // Compare it with the number of ids sent to notice photos that were not updated.
    qint64 updated = 0;
    NAS_RECORD(PhotoGeoSetResponse, field("updated", &PhotoGeoSetResponse::updated))
};

struct PhotoGeoVisionStatus {
    bool running = false;
    qint64 done = 0;
    // Starts at 0, so guard the division when showing done as a share of total.
    qint64 total = 0;
    qint64 generated = 0;
    NAS_RECORD(PhotoGeoVisionStatus, field("running", &PhotoGeoVisionStatus::running), field("done", &PhotoGeoVisionStatus::done),
               field("total", &PhotoGeoVisionStatus::total), field("generated", &PhotoGeoVisionStatus::generated))
};

// A proposed place for `photoId`, taken from the look-alike `anchorId`.
struct PhotoGeoVisionCandidate {
    // Three ids meet in this record. Send this one when applying or rejecting; photoId is the
    // photo that would get the place, and anchorId the one it was taken from.
    QString id;
    QString photoId;
    QString path;
    QString anchorId;
    QString anchorPath;
    double latitude = 0;
    double longitude = 0;
    double similarity = 0;
    // Kept as plain text with no check against a set of known values, so code that branches on it
    // needs a case for anything else.
    QString status;
    NAS_RECORD(PhotoGeoVisionCandidate, field("id", &PhotoGeoVisionCandidate::id), field("photoId", &PhotoGeoVisionCandidate::photoId),
               field("path", &PhotoGeoVisionCandidate::path), field("anchorId", &PhotoGeoVisionCandidate::anchorId),
               field("anchorPath", &PhotoGeoVisionCandidate::anchorPath), field("latitude", &PhotoGeoVisionCandidate::latitude),
               field("longitude", &PhotoGeoVisionCandidate::longitude), field("similarity", &PhotoGeoVisionCandidate::similarity),
               field("status", &PhotoGeoVisionCandidate::status))
};

struct PhotoGeoVisionList {
    std::vector<PhotoGeoVisionCandidate> items;
    // Sent separately from items, so it need not equal the length of the list.
    qint64 total = 0;
    NAS_RECORD(PhotoGeoVisionList, field("items", &PhotoGeoVisionList::items), field("total", &PhotoGeoVisionList::total))
};

}  // namespace nas
