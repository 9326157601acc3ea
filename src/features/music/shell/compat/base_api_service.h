#pragma once

#include "features/music/shell/compat/music_api_response.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace nas::music {

// What a music service expects an answer to be.
enum class AnswerShape { object, list, any };

// The base of every music service: wraps each adapter call into a music ApiResponse and never throws.
class BaseApiService {
public:
    virtual ~BaseApiService() = default;

    QCoro::Task<ApiResponse<Json>> apiPost(QString path, Json body, AnswerShape shape = AnswerShape::object) const;
    QCoro::Task<ApiResponse<Json>> apiGet(QString path, AnswerShape shape = AnswerShape::object) const;

    // The value when it has the expected shape; otherwise throws RecordTypeError "unexpected response type ...".
    static Json _parse(Json value, AnswerShape shape);

private:
    QCoro::Task<ApiResponse<Json>> call(QString method, QString path, std::optional<Json> body, AnswerShape shape) const;
};

}  // namespace nas::music
