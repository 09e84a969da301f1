/*
 * Turns a WebDAV multistatus reply into plain structures and escapes text for requests.
 * ParseMultistatus has libxml2 build a tree, checks its root and depth, then walks the responses;
 * ReadPropstat adds the properties of each successful propstat, and Collect flattens what is
 * nested inside them. Elements are matched by namespace and local name, so the prefixes a server
 * picks do not matter. Everything is copied into strings, since the tree is freed on return.
 */
#include "library/sync/dav_xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <memory>

namespace korvel::sync {
namespace {

// Elements nested deeper than this are not a server's reply but an attack on the stack.
constexpr int kMaxDepth = 64;

struct DocDeleter {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

// Text of blanks alone gives "". For two spaces, "ab" and a newline, first is 2 and last is 3, so
// two characters are kept.
std::string Trim(std::string s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

DavName NameOf(const xmlNode* n) {
  DavName name;
  name.local = reinterpret_cast<const char*>(n->name);
  if (n->ns && n->ns->href) name.ns = reinterpret_cast<const char*>(n->ns->href);
  return name;
}

bool Is(const xmlNode* n, const char* ns, const char* local) {
  return n->type == XML_ELEMENT_NODE && NameOf(n).Is(ns, local);
}

std::string TextOf(const xmlNode* n) {
  std::unique_ptr<xmlChar, void (*)(void*)> content(xmlNodeGetContent(n), xmlFree);
  return content ? reinterpret_cast<const char*>(content.get()) : "";
}

// Lists descendants at every level, parents before children, so Contains finds an element however
// deep it sits. An href is taken as text and not entered.
void Collect(const xmlNode* n, int depth, DavProperty& prop) {
  if (depth > kMaxDepth) return;
  for (const xmlNode* c = n->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    prop.inner.push_back(NameOf(c));
    if (Is(c, kDavNamespace, "href"))
      prop.hrefs.push_back(Trim(TextOf(c)));
    else
      Collect(c, depth + 1, prop);
  }
}

// The recursion stops as soon as the limit is passed, so this check itself cannot run deep.
bool TooDeep(const xmlNode* n, int depth) {
  if (depth > kMaxDepth) return true;
  for (const xmlNode* c = n->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && TooDeep(c, depth + 1)) return true;
  return false;
}

void ReadPropstat(const xmlNode* propstat, DavResponse& response) {
  int status = 0;
  const xmlNode* prop = nullptr;
  for (const xmlNode* c = propstat->children; c; c = c->next) {
    if (Is(c, kDavNamespace, "status")) status = StatusOfLine(TextOf(c));
    if (Is(c, kDavNamespace, "prop")) prop = c;
  }
  // The status may follow the prop element, so both are gathered before this test. A missing or
  // unreadable status is 0 and drops the properties, which Find then reports as absent.
  if (!prop || status < 200 || status > 299) return;
  for (const xmlNode* p = prop->children; p; p = p->next) {
    if (p->type != XML_ELEMENT_NODE) continue;
    DavProperty property;
    property.name = NameOf(p);
    // Calendar data is trimmed as well, so a fetched text has lost its final line break.
    property.text = Trim(TextOf(p));
    Collect(p, 1, property);
    response.props.push_back(std::move(property));
  }
}

}  // namespace

bool DavProperty::Contains(std::string_view ns, std::string_view local) const {
  for (const DavName& n : inner)
    if (n.Is(ns, local)) return true;
  return false;
}

const DavProperty* DavResponse::Find(std::string_view ns, std::string_view local) const {
  for (const DavProperty& p : props)
    if (p.name.Is(ns, local)) return &p;
  return nullptr;
}

// Takes the three digits after the first space: "HTTP/1.1 404 Not Found" gives 404, while a line
// without a space or with fewer than three digits gives 0.
int StatusOfLine(std::string_view line) {
  const size_t space = line.find(' ');
  if (space == std::string_view::npos) return 0;
  int code = 0, digits = 0;
  for (size_t i = space + 1; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && digits < 3; ++i) {
    code = code * 10 + (line[i] - '0');
    ++digits;
  }
  return digits == 3 ? code : 0;
}

bool ParseMultistatus(std::string_view xml, Multistatus* out, std::string* error) {
  *out = Multistatus{};
  // xmlReadMemory takes the size as an int, so a larger value would not survive the cast below.
  if (xml.size() > static_cast<size_t>(INT32_MAX)) {
    *error = "the reply is too large";
    return false;
  }
  // No network, no entity substitution, no DTD: a reply cannot make the parser read or fetch
  // anything.  Errors are not printed; the reply is refused as a whole.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  std::unique_ptr<xmlDoc, DocDeleter> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "reply.xml", nullptr, options));
  if (!doc) {
    const xmlError* e = xmlGetLastError();
    std::string why = e && e->message ? Trim(e->message) : "not XML";
    *error = "the server's reply is not well-formed XML (" + why + ")";
    return false;
  }
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root || !Is(root, kDavNamespace, "multistatus")) {
    *error = "the server's reply is not a WebDAV multistatus";
    return false;
  }
  // Must come before the walk, because Collect stops silently at the limit and would return a
  // property with parts left out.
  if (TooDeep(root, 0)) {
    *error = "the server's reply nests its elements too deeply";
    return false;
  }
  for (const xmlNode* r = root->children; r; r = r->next) {
    if (Is(r, kDavNamespace, "sync-token")) out->syncToken = Trim(TextOf(r));
    if (!Is(r, kDavNamespace, "response")) continue;
    DavResponse response;
    for (const xmlNode* c = r->children; c; c = c->next) {
      if (Is(c, kDavNamespace, "href") && response.href.empty()) response.href = Trim(TextOf(c));
      if (Is(c, kDavNamespace, "status")) response.status = StatusOfLine(TextOf(c));
      if (Is(c, kDavNamespace, "propstat")) ReadPropstat(c, response);
    }
    // A response without an href names no resource and is dropped.
    if (!response.href.empty()) out->responses.push_back(std::move(response));
  }
  return true;
}

// Each input character is handled once, so the ampersands added here are not escaped again.
// Apostrophes pass through, so the result suits element text and attributes in double quotes only.
std::string XmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace korvel::sync
