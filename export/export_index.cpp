/*
 * Turns the finished list of export entries into two documents held in memory, one JSON and one
 * HTML, which the export run then writes to disk. Both builders walk the entries in the order
 * given, append to one string and convert it to bytes at the end. They share no state and only
 * read the entries. Text is escaped where it enters the output, by a different helper for JSON,
 * HTML text and link targets.
 */
#include "export/export_index.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "viewer/file_facts.h"

namespace qm::exporter {
namespace {

using viewer::JsonQuoted;

std::string OrNull(const std::string& text) { return text.empty() ? "null" : JsonQuoted(text); }

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// One pass over the input, so the "&" of an entity just added is not escaped again: "<b>" gives
// "&lt;b&gt;". The quote is replaced because names also go inside double-quoted alt attributes.
std::string Html(const std::string& text) {
  std::string s;
  for (const char c : text) {
    switch (c) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      default: s += c;
    }
  }
  return s;
}

// A relative URL for an output: every byte but the unreserved ones and "/" percent-encoded, so
// that a name holding "%", "#" or "?" still leads to its file.
std::string Href(const std::string& rel) {
  std::string s;
  for (const char c : rel) {
    // isalnum is undefined for negative values, which a plain char can hold for bytes above 0x7F.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
      s += c;
    } else {
      // Room for "%", two hex digits and the terminating null: "#" becomes "%23".
      char esc[4];
      std::snprintf(esc, sizeof esc, "%%%02X", u);
      s += esc;
    }
  }
  return s;
}

std::string Folder(const std::string& rel) {
  const size_t slash = rel.rfind('/');
  return slash == std::string::npos ? std::string() : rel.substr(0, slash);
}

// Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole name is returned.
std::string Name(const std::string& rel) { return rel.substr(rel.rfind('/') + 1); }

bool EndsWith(const std::string& s, const std::string& end) {
  // The size test comes first because the subtraction would wrap for a string shorter than its
  // ending.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string Card(const ExportEntry& e) {
  const FileExport& r = e.result;
  const std::string name = Html(Name(e.source.rel));
  std::string png, other;
  for (const std::string& o : r.outputs) (EndsWith(o, ".png") ? png : other) = o;
  std::string body;
  switch (r.kind) {
    case ExportKind::Picture:
    case ExportKind::Animation:
      if (!png.empty()) body = "<img src=\"" + Href(png) + "\" alt=\"" + name + "\">";
      break;
    case ExportKind::Film:
    case ExportKind::CelAnimation:
      if (!other.empty()) {
        body = "<a href=\"" + Href(other) + "\">" +
               (png.empty() ? name : "<img src=\"" + Href(png) + "\" alt=\"" + name + "\">") +
               "</a>";
      }
      break;
    case ExportKind::Sound:
    case ExportKind::Member:
      if (!other.empty()) body = "<a href=\"" + Href(other) + "\">" + name + "</a>";
      break;
    case ExportKind::Archive: body = "<span>archive: its members follow</span>"; break;
    case ExportKind::None: break;
  }
  // An error takes precedence over a skip reason. The note is added to whatever body was built, so
  // a film whose video failed can still show its picture.
  const std::string note = !r.error.empty() ? "failed: " + r.error : r.skipped;
  if (!note.empty()) body += "<span class=\"note\">" + Html(note) + "</span>";
  return "<figure>" + body + "<figcaption>" + name + "</figcaption></figure>\n";
}

}  // namespace

std::vector<uint8_t> IndexJson(const std::vector<ExportEntry>& entries) {
  std::string s = "{\"sources\": [";
  for (size_t i = 0; i < entries.size(); ++i) {
    const ExportEntry& e = entries[i];
    const char* kind = ExportKindName(e.result.kind);
    s += i ? ",\n  " : "\n  ";
    s += "{\"source\": " + JsonQuoted(e.source.rel) + ", \"kind\": ";
    s += kind ? JsonQuoted(kind) : "null";
    // The facts are already JSON, so they go in unquoted; quoting them would turn the object into
    // a string.
    s += ", \"facts\": " + (e.result.facts.empty() ? "null" : e.result.facts);
    s += ", \"outputs\": [";
    for (size_t k = 0; k < e.result.outputs.size(); ++k) {
      s += (k ? ", " : "") + JsonQuoted(e.result.outputs[k]);
    }
    s += "], \"error\": " + OrNull(e.result.error) + ", \"skipped\": " + OrNull(e.result.skipped);
    s += "}";
  }
  return Bytes(s + "\n]}\n");
}

std::vector<uint8_t> IndexHtml(const std::vector<ExportEntry>& entries) {
  std::string s =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Export</title>\n"
      "<style>body{font-family:sans-serif;background:#222;color:#ddd}"
      "figure{display:inline-block;vertical-align:top;margin:8px;max-width:340px}"
      "img{max-width:320px;image-rendering:pixelated;background:#444}"
      "a{color:#9cf}.note{display:block;color:#f99;font-size:small}</style>\n"
      "</head><body>\n";
  // Files at the top have an empty folder, so starting from an empty string would leave out their
  // "/" heading.
  std::string folder = "\x01";  // no folder yet
  for (const ExportEntry& e : entries) {
    // Only a change from the previous entry starts a heading, so a folder whose entries are not
    // adjacent gets more than one.
    if (Folder(e.source.rel) != folder) {
      folder = Folder(e.source.rel);
      s += "<h2>" + Html(folder.empty() ? "/" : folder) + "</h2>\n";
    }
    s += Card(e);
  }
  return Bytes(s + "</body></html>\n");
}

}  // namespace qm::exporter
