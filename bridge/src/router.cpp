#include "pelvane/router.hpp"

#include <algorithm>
#include <string>

#include <dromik/service_origin.hpp>

#include "ascii.hpp"
#include "pelvane/bridge_url.hpp"
#include "pelvane/json.hpp"
#include "pelvane/limits.hpp"

namespace pelvane {
namespace {

// A request names the bridge unless its Host says otherwise. HTTP/1.0 may
// leave Host out; HTTP/1.1 cannot (the reader refuses that).
bool host_accepted(const Request& request) {
  auto host = request.header("host");
  if (!host) return true;
  std::string lower = ascii_lower(*host);
  return std::find(std::begin(kAcceptedHosts), std::end(kAcceptedHosts), lower) != std::end(kAcceptedHosts);
}

bool from_service_origin(const Request& request) {
  return request.header("origin") == dromik::kServiceOrigin;
}

Response method_not_allowed(std::string_view allow) {
  Response r = plain_response(405);
  r.headers.push_back({"Allow", std::string(allow)});
  return r;
}

void allow_service_origin(Response& r) {
  r.headers.push_back({"Access-Control-Allow-Origin", std::string(dromik::kServiceOrigin)});
  r.headers.push_back({"Vary", "Origin"});
}

constexpr std::string_view kStatusMethods = "GET, HEAD, OPTIONS";

Response status(const Request& request, const BridgeState& state) {
  if (request.header("origin") && !from_service_origin(request)) return plain_response(403);
  Response r;
  r.content_type = "application/json";
  auto last = state.last_url();
  r.body = std::string(R"({"service":"pelvane","status":"ready","version":)") + json_string(bridge_version()) +
           R"(,"last_url":)" + (last ? json_string(*last) : std::string("null")) + "}\n";
  r.omit_body = request.method == "HEAD";
  if (request.header("origin")) allow_service_origin(r);
  return r;
}

// A CORS preflight, with the Private Network Access request a browser adds
// when a public page reaches a loopback address. A plain OPTIONS without an
// Origin just lists the methods.
Response preflight(const Request& request) {
  if (!request.header("origin")) {
    Response r;
    r.status = 204;
    r.headers.push_back({"Allow", std::string(kStatusMethods)});
    return r;
  }
  if (!from_service_origin(request) || !request.header("access-control-request-method")) {
    return plain_response(403);
  }
  Response r;
  r.status = 204;
  allow_service_origin(r);
  r.headers.push_back({"Access-Control-Allow-Methods", "GET, HEAD"});
  r.headers.push_back({"Access-Control-Max-Age", "600"});
  auto pna = request.header("access-control-request-private-network");
  if (pna && ascii_lower(*pna) == "true") {
    r.headers.push_back({"Access-Control-Allow-Private-Network", "true"});
  }
  return r;
}

// Only another copy of the bridge on this machine hands URLs over. Browsers
// put an Origin on every POST, so a page that tries it is refused here.
Response handoff(const Request& request, BridgeState& state) {
  if (request.header("origin")) return plain_response(403);
  if (!is_bridge_url(request.body)) return plain_response(400);
  state.set_last_url(request.body);
  Response r;
  r.status = 204;
  return r;
}

}  // namespace

std::string_view bridge_version() { return PELVANE_VERSION; }

Response respond(const Request& request, BridgeState& state) {
  if (!host_accepted(request)) return plain_response(403);
  std::string_view path = request.path();
  const std::string& method = request.method;
  if (path == kStatusPath) {
    if (method == "GET" || method == "HEAD") return status(request, state);
    if (method == "OPTIONS") return preflight(request);
    return method_not_allowed(kStatusMethods);
  }
  if (path == kHandoffPath) {
    if (method == "POST") return handoff(request, state);
    return method_not_allowed("POST");
  }
  return plain_response(404);
}

}  // namespace pelvane
