/*
 * Turns a Response into the bytes for the wire. plain_response fills one in from a status code
 * alone; serialize writes the status line, the response's own headers, the fixed headers and then
 * the body. Both take their wording from reason_phrase, so a status it does not list goes out as
 * "Error".
 */
#include "pelvane/response.hpp"

namespace pelvane {

std::string_view reason_phrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
  }
}

Response plain_response(int status) {
  Response r;
  r.status = status;
  r.content_type = "text/plain; charset=utf-8";
  r.body = std::string(reason_phrase(status)) + "\n";
  return r;
}

std::string serialize(const Response& response) {
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " ";
  out += reason_phrase(response.status);
  out += "\r\n";
  for (const Header& h : response.headers) {
    out += h.name + ": " + h.value + "\r\n";
  }
  // An empty type, as in the 204 answers, writes no Content-Type line.
  if (!response.content_type.empty()) out += "Content-Type: " + response.content_type + "\r\n";
  // The answers are live state and never meant to be sniffed into a page.
  out += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
  // Counted from the body even when omit_body is set, so HEAD reports the length GET would send.
  out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  if (!response.omit_body) out += response.body;
  return out;
}

}  // namespace pelvane
