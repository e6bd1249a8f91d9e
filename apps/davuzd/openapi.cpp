// Builds the OpenAPI document from host::MethodTable(): every caller parameter becomes a
// property of the request body, typed as the call-by-name module converts it.
#include "apps/davuzd/openapi.h"

#include <string>

#include "host/method_table.h"

namespace davuz::service {

namespace {

using host::Json;

// The name must be a key of the schemas object built in Components, otherwise the reference points
// at nothing.
Json Ref(const std::string& name) { return Json{{"$ref", "#/components/schemas/" + name}}; }

// First picks the schema for the declared type, then attaches a description that tells how the
// argument is passed, and last the default value if there is one.
Json ParamSchema(const host::ParamEntry& param) {
  Json schema;
  switch (param.type) {
    case host::ParamType::String:
      schema = {{"type", "string"}};
      break;
    case host::ParamType::Boolean:
      schema = {{"type", "boolean"}};
      break;
    case host::ParamType::Integer:
      // This type holds 16 bits. OpenAPI has no such integer format, so int32 is narrowed by
      // explicit bounds.
      schema = {{"type", "integer"}, {"format", "int32"}, {"minimum", -32768}, {"maximum", 32767}};
      break;
    case host::ParamType::Long:
      schema = {{"type", "integer"}, {"format", "int32"}};
      break;
    case host::ParamType::Variant:
      // No type is given, which in a schema means that any JSON value fits.
      schema = {{"description", "any value; an object is passed as a Dictionary"}};
      break;
    case host::ParamType::Dictionary:
      schema = Ref("Dictionary");
      break;
    case host::ParamType::Vector:
      schema = Ref("Vector");
      break;
    case host::ParamType::Recordset:
      schema = Ref("Recordset");
      break;
    case host::ParamType::Connection:
      // The schema stays null here; assigning the description below turns it into an object that
      // has no type.
      break;
  }
  std::string description = "Declared " + std::string(host::ParamTypeName(param.type)) +
                            (param.by_ref ? ", by reference (returned under byref)" : ", by value");
  // The check goes by the parameter's name, not its type, so a renamed parameter can gain or lose
  // this note.
  if (host::IsSqlFragmentName(param.name)) {
    description += "; a SQL condition appended to the method's statement: refused (403) unless the token is trusted";
  }
  // In OpenAPI 3.0 the keys beside a $ref are ignored, so a description put there would be lost.
  // Wrapping the reference in allOf lets the description stand next to it. Variant takes the same
  // path, which keeps its own text from being overwritten.
  if (param.type == host::ParamType::Variant || param.type == host::ParamType::Dictionary ||
      param.type == host::ParamType::Vector || param.type == host::ParamType::Recordset) {
    schema = Json{{"allOf", Json::array({schema})}, {"description", description}};
  } else {
    schema["description"] = description;
  }
  // Added after the wrapping, so the default too stands beside allOf and not beside a $ref. An
  // optional parameter with an empty default gets no default key.
  if (param.optional && !param.default_value.IsEmpty()) schema["default"] = host::ToJson(param.default_value);
  return schema;
}

Json ResultSchema(host::ResultType result) {
  switch (result) {
    case host::ResultType::None:
      // OpenAPI 3.0 has no null type; nullable with a description is how a result that is null can
      // be expressed.
      return {{"nullable", true}, {"description", "always null: the method returns nothing"}};
    case host::ResultType::Boolean:
      return {{"type", "boolean"}};
    case host::ResultType::Dictionary:
      return Ref("Dictionary");
    case host::ResultType::Recordset:
      return Ref("Recordset");
  }
  // Reached only for a value the switch does not name; an empty schema accepts anything.
  return Json::object();
}

// Shared by the responses that carry nothing but an error. The 409 response is built by hand
// because it also lists documents.
Json ErrorResponse(const std::string& description) {
  return {{"description", description},
          {"content", {{"application/json", {{"schema", Ref("ErrorAnswer")}}}}}};
}

// Collects the parameters into three parts in one pass: the properties of the body, the names that
// are required, and the by-reference names that come back in the answer. The request and response
// schemas are then built around them.
Json Operation(const host::MethodEntry& method) {
  Json properties = Json::object();
  Json required = Json::array();
  Json byref = Json::object();
  for (const auto& param : method.params) {
    // Arguments that do not come from the caller are left out, so the document does not invite a
    // client to send them.
    if (param.source != host::ArgSource::Caller) continue;
    properties[param.name] = ParamSchema(param);
    if (!param.optional) required.push_back(param.name);
    // The empty schema promises only that the name may appear in the answer; its value can have
    // any form.
    if (param.by_ref) byref[param.name] = Json::object();
  }
  // Closing the object to other names matches the 400 response, which lists a parameter the method
  // lacks among its causes.
  Json body_schema = {{"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
  // In OpenAPI 3.0 a required list must have at least one entry, so the key is left out when it
  // would be empty.
  if (!required.empty()) body_schema["required"] = required;

  // Both keys are always present in a successful answer, even when the method returns nothing or
  // has no by-reference arguments.
  Json answer = {{"type", "object"},
                 {"required", {"result", "byref"}},
                 {"properties",
                  {{"result", ResultSchema(method.result)},
                   {"byref", {{"type", "object"}, {"properties", byref}}}}}};

  Json responses = {
      {"200", {{"description", "Done: the method's result and its by-reference arguments as it left them"},
               {"content", {{"application/json", {{"schema", answer}}}}}}},
      {"400", ErrorResponse("Bad JSON or arguments: a missing or misshapen argument, a parameter the method lacks, "
                            "or a value the component refuses as input (0x80044043 to 0x80044046)")},
      {"401", ErrorResponse("No valid bearer token")},
      {"403", ErrorResponse("No right for the operation (0x80070005), SQL fragments from an untrusted token, or a checker other than "
                               "the caller")},
      {"404", ErrorResponse("No such class or method")},
      {"409", {{"description", "A business refusal (0x80044040 to 0x800440BE, 5): the error and the current "
                               "amounts of the documents the request names, to refresh and retry"},
               {"content", {{"application/json", {{"schema", Ref("RefusalAnswer")}}}}}}},
      {"413", ErrorResponse("The request body is larger than the service accepts")},
      {"500", ErrorResponse("A fault: a database or component failure")},
      {"501", ErrorResponse("The component does not offer this method yet (0x80004001)")},
      {"503", ErrorResponse("The call did not end within the service's time for one request; nothing was kept")},
  };
  Json parameters = Json::array();
  // Only a writing method takes the Idempotency-Key header, so only there can a key be reused with
  // another body. A method that just reads shows neither the header nor the 422 response.
  if (method.writes) {
    responses["422"] = ErrorResponse("The Idempotency-Key was used before with another request body");
    parameters.push_back({{"name", "Idempotency-Key"},
                          {"in", "header"},
                          {"required", false},
                          {"description", "Retries with the same key and body answer the stored result and write "
                                          "nothing; the key is kept in the ledger with the method's writes"},
                          {"schema", {{"type", "string"}, {"minLength", 1}, {"maxLength", 200}}}});
  }
  // The class name is part of the operationId because ids must be unique in the whole document and
  // two classes can share a method name, as with SaveCheckinfo. The body is marked as required
  // only when at least one argument is; with optional arguments alone it can be omitted.
  Json operation = {{"operationId", method.class_name + "_" + method.method_name},
                    {"summary", host::Signature(method)},
                    {"tags", {method.class_name}},
                    {"requestBody",
                     {{"required", !required.empty()},
                      {"content", {{"application/json", {{"schema", body_schema}}}}}}},
                    {"responses", responses}};
  if (!parameters.empty()) operation["parameters"] = parameters;
  return operation;
}

// The keys under schemas are the names that Ref uses throughout the document, so renaming one
// means changing its references too.
Json Components() {
  // Kept in a variable and published under the name Error, which ErrorAnswer and RefusalAnswer
  // both refer to.
  Json error = {{"type", "object"},
                {"required", {"number", "source", "description"}},
                {"properties",
                 {{"number", {{"type", "string"}, {"description", "hex, as 0x800440B2"}, {"pattern", "^0x[0-9A-F]{8}$"}}},
                  {"source", {{"type", "string"}}},
                  {"description", {{"type", "string"}}}}}};
  // Has no required list, so a document may come with only some of these fields. The amounts refer
  // to Money and are therefore text, which spares a client the rounding of binary numbers.
  Json document_amounts = {
      {"type", "object"},
      {"properties",
       {{"FContactID", {{"type", "integer"}}},
        {"FNumber", {{"type", "string"}}},
        {"FAmount", Ref("Money")},
        {"FAmountFor", Ref("Money")},
        {"FRemainAmount", Ref("Money")},
        {"FRemainAmountFor", Ref("Money")}}}};
  return {
      {"securitySchemes", {{"bearer", {{"type", "http"}, {"scheme", "bearer"}}}}},
      {"schemas",
       {{"Money",
         {{"type", "string"},
          {"pattern", "^-?[0-9]+(\\.[0-9]{1,4})?$"},
          {"description", "money as decimal text with up to four decimals, never a binary number"}}},
        {"Dictionary",
         {{"type", "object"},
          {"additionalProperties", true},
          {"description", "keys matched without regard to letter case; money and dates as text"}}},
        {"Vector", {{"type", "array"}, {"items", Ref("Dictionary")}}},
        {"Recordset",
         {{"type", "object"},
          {"required", {"fields", "rows"}},
          {"properties",
           {{"fields",
             {{"type", "array"},
              {"items",
               {{"type", "object"},
                {"properties",
                 {{"name", {{"type", "string"}}},
                  {"type", {{"type", "integer"}, {"description", "ADO type code"}}},
                  {"size", {{"type", "integer"}}}}}}}}},
            {"rows", {{"type", "array"}, {"items", {{"type", "array"}}}}}}}}},
        {"Error", error},
        {"ErrorAnswer", {{"type", "object"}, {"required", {"error"}}, {"properties", {{"error", Ref("Error")}}}}},
        {"RefusalAnswer",
         {{"type", "object"},
          {"required", {"error"}},
          {"properties",
           {{"error", Ref("Error")}, {"documents", {{"type", "array"}, {"items", document_amounts}}}}}}}}}};
}

// Describes a GET route without parameters. The content type becomes the key of the content
// object, with no schema for the body.
Json PlainGet(const std::string& summary, const std::string& content_type, bool authenticated) {
  Json get = {{"summary", summary},
              {"responses", {{"200", {{"description", "OK"}, {"content", {{content_type, Json::object()}}}}}}}};
  // An empty list on the operation overrides the bearer requirement set for the whole document,
  // which marks the route as open. Leaving the key out would inherit that requirement.
  if (!authenticated) get["security"] = Json::array();
  return {{"get", get}};
}

}  // namespace

Json OpenApiDocument() {
  Json paths = Json::object();
  // The paths of the calls come straight from the method table, so a method added there appears
  // here without further work. The fixed routes below are listed by hand.
  for (const auto& method : host::MethodTable()) {
    paths["/v1/" + method.class_name + "/" + method.method_name] = {{"post", Operation(method)}};
  }
  paths["/v1/methods"] = PlainGet("The public methods and their parameters", "application/json", true);
  paths["/v1/openapi.json"] = PlainGet("This document", "application/json", true);
  // The one route here described as needing no token, so a health probe can call it without
  // credentials.
  paths["/healthz"] = PlainGet("The ledger answers (503 when it does not)", "application/json", false);
  paths["/metrics"] = PlainGet("Requests, errors and latency by method", "text/plain", true);
  // The security entry applies to every operation that does not set its own. Its list is empty
  // because a plain bearer scheme has no scopes to name.
  return {{"openapi", "3.0.3"},
          {"info",
           {{"title", "davuzd: verification of the receivable/payable ledger"},
            {"version", "1"},
            {"description", "The public classes CheckInfos, clsCheckInfo and NewBillCheck over HTTP/JSON. "
                            "The body of a call is the JSON arguments object of `davuz call`."}}},
          {"security", {{{"bearer", Json::array()}}}},
          {"paths", paths},
          {"components", Components()}};
}

}  // namespace davuz::service
