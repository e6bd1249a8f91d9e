// The service's OpenAPI 3 document, made from the method table that `davuz methods` prints:
// one POST operation per public method with its parameters, result, by-reference values and errors.
#pragma once

#include "host/json_mapping.h"

namespace davuz::service {

/// The document served at GET /v1/openapi.json.
host::Json OpenApiDocument();

}  // namespace davuz::service
